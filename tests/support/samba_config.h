#pragma once
#include <string>

namespace testsupport {

// A Samba configuration of a test's own: user shares, databases and logs in sub-folders of `folder`
// (native, created), smbd on 127.0.0.1:<port> only. Returns the native path of its smb.conf.
std::string writeSambaConfig(const std::string& folder, int port);

}  // namespace testsupport
