#include "platform/web_server/server_location.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/windows_path.h"

namespace platform::web_server {
namespace {

constexpr const char* debianServerProgram = "/usr/sbin/nginx";
constexpr const char* defaultConfigFile = "C:\\etc\\nginx\\nginx.conf";
// Debian's default document root.
constexpr const char* defaultWebRoot = "C:\\var\\www\\html";

std::optional<std::string> serverProgram() {
    if (const auto setting = environmentVariable("CORVANTA_WEB_SERVER")) {
        if (setting->empty()) return std::nullopt;
        return findProgramOnPath(*setting);
    }
    // Inside a sandbox only the setting names a server, so a test never reaches the machine's own.
    if (sandboxRoot()) return std::nullopt;
    if (auto onPath = findProgramOnPath("nginx")) return onPath;
    if (::access(debianServerProgram, X_OK) == 0) return std::string(debianServerProgram);
    return std::nullopt;
}

std::string folderOfNative(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The configuration text without comments ("#" to the end of the line).
std::string withoutComments(std::istream& in) {
    std::string text, line;
    while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
    return text;
}

}  // namespace

std::optional<ServerSetup> locateWebServer() {
    auto program = serverProgram();
    if (!program) return std::nullopt;
    ServerSetup setup;
    setup.program = std::move(*program);
    const auto configSetting = environmentVariable("CORVANTA_WEB_SERVER_CONFIG");
    setup.configFile = configSetting && !configSetting->empty() ? *configSetting : nativePathOrThrow(defaultConfigFile);
    const std::string configFolder = folderOfNative(setup.configFile);
    setup.siteFolder = configFolder + "/conf.d";
    setup.mimeTypesFile = configFolder + "/mime.types";
    const auto webRoot = environmentVariable("CORVANTA_WEB_ROOT");
    setup.webRootWindows = webRoot && !webRoot->empty() ? *webRoot : defaultWebRoot;
    while (setup.webRootWindows.size() > 3 && setup.webRootWindows.back() == '\\') setup.webRootWindows.pop_back();
    setup.workerAccount = workerAccountOf(setup.configFile);
    return setup;
}

std::string workerAccountOf(const std::string& configFile) {
    std::ifstream in(configFile);
    std::istringstream words(withoutComments(in));
    // Walks the words, tracking the block depth; a "user" word that starts a top-level
    // directive names the account ("user www-data;" or "user www-data www-data;").
    int depth = 0;
    bool directiveStart = true;
    std::string word;
    while (words >> word) {
        if (directiveStart && depth == 0 && word == "user") {
            std::string account;
            if (words >> account) {
                account = account.substr(0, account.find(';'));
                if (!account.empty()) return account;
            }
            break;
        }
        for (const char c : word) {
            if (c == '{') ++depth;
            if (c == '}' && depth > 0) --depth;
        }
        const char last = word.back();
        directiveStart = last == ';' || last == '{' || last == '}';
    }
    if (::getpwnam("www-data") != nullptr) return "www-data";
    return "nobody";
}

}  // namespace platform::web_server
