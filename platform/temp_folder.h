#pragma once
#include <string>

namespace platform {

// The user's private temp folder as a Windows path with a trailing backslash: $TMPDIR when set,
// else /tmp/corvanta-<uid>/; when $TMPDIR is a shared sticky folder of another user (TMPDIR=/tmp),
// its subfolder corvanta-<uid>/. It is created with mode 0700 when missing; a folder that another user
// owns, or a link in its place, is refused with a PlatformError.
std::string tempFolder();

}  // namespace platform
