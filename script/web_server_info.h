#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace script {

// What the setup program asks about the local web server outside the web server actions: its
// version and the account it gives new sites for anonymous access. The web server actions install
// their implementation; until then there is no web server.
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
// Installs an implementation; nullptr restores "no web server".
void setWebServerInfo(std::shared_ptr<const WebServerInfo> info);

}  // namespace script
