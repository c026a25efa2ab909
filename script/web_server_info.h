#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace script {

// What the setup program asks about the local web server outside the web server actions: its
// version (from its installation record) and the account it gives new sites for anonymous access.
class WebServerInfo {
public:
    virtual ~WebServerInfo() = default;
    // Major and minor version of the installed server; nothing when none is installed. Throws
    // ScriptError when the server's version record lacks one of the numbers.
    virtual std::optional<std::pair<unsigned, unsigned>> version() const = 0;
    // The anonymous user name of a new site; "" on any failure.
    virtual std::string anonymousUserName() const = 0;
};

// The installed implementation (main thread only).
const WebServerInfo& webServerInfo();
// Installs an implementation; nullptr restores the one of the web server found on this machine.
void setWebServerInfo(std::shared_ptr<const WebServerInfo> info);

// Brings the web server's installation record (HKLM\SOFTWARE\Microsoft\InetStp) in step with the
// server found now, so that readers of the record agree with the web server actions; failures ignored.
void synchroniseWebServerRecord();

}  // namespace script
