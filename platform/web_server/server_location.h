#pragma once
#include <optional>
#include <string>

// Where the web server is: its program, its main configuration file, the folder of the site files,
// the web root and the account its workers run as.
namespace platform::web_server {

struct ServerSetup {
    std::string program;        // native path of the server program
    std::string configFile;     // native path of its main configuration file
    std::string siteFolder;     // native folder of the site files (conf.d beside the main file)
    std::string mimeTypesFile;  // native path of mime.types beside the main file
    std::string webRootWindows; // Windows path of the web root, without trailing backslash
    std::string workerAccount;  // the account the server's workers run as
};

// Nothing when there is no web server: CORVANTA_WEB_SERVER names none, or, without the setting, no
// nginx is installed (inside a sandbox only the setting counts).
std::optional<ServerSetup> locateWebServer();
// The first top-level "user" directive of the main configuration file, else www-data when the
// system knows it, else nobody.
std::string workerAccountOf(const std::string& configFile);

}  // namespace platform::web_server
