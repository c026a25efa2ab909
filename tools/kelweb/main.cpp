// kelweb: lists the web server's sites, virtual folders and properties from its metabase, and
// renders the server files the started sites ask for.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/web_server/metabase_store.h"
#include "platform/web_server/nginx_adapter.h"
#include "platform/web_server/nginx_rendering.h"
#include "platform/web_server/web_server.h"
#include "tools/kelweb/listing.h"

namespace {

using namespace platform::web_server;

constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

constexpr const char* usage = R"(Usage:
  kelweb [--store <file>] sites                  one line per site: number, state, description, bindings
  kelweb [--store <file>] show <site> [<folder>] the properties a site or virtual folder sees, and where
                                                 each comes from ("/docs/" and "docs" are one folder);
                                                 "show service" for the web service
  kelweb render [<site>]                         the server files of the started sites as they are
                                                 written (each after a "# <file name>" line), or
                                                 the one file of a started site (status 1
                                                 for a site that is missing or not started)
  kelweb apply                                   renders the server files, then always validates and
                                                 reloads the server configuration (repair after a
                                                 missed reload or a manual change)
  kelweb --help
--store names another metabase file (default: the machine's). render and apply need a web server.
Exit status: 0 done, 1 failed, 2 bad arguments.
)";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int siteArgument(const std::string& text) {
    try {
        std::size_t used = 0;
        const int site = std::stoi(text, &used);
        if (used == text.size() && site > 0) return site;
    } catch (const std::exception&) {
    }
    throw UsageError("\"" + text + "\" is not a site number");
}

// The folder's object path, its name trimmed of outer "/" as the actions trim it.
std::string folderArgument(int site, const std::string& folder) {
    const auto normalised = normalisedFolderPath(folder);
    if (!normalised) throw NotFound("There is no folder \"" + folder + "\"");
    return folderPath(site, *normalised);
}

std::unique_ptr<WebServer> openServer() {
    auto server = WebServer::open();
    if (!server) throw MetabaseError("No web server was found (see CORVANTA_WEB_SERVER)");
    return server;
}

void render(const std::vector<std::string>& arguments) {
    if (arguments.size() > 2) throw UsageError("render takes at most a site number");
    const std::optional<int> only = arguments.size() == 2 ? std::optional(siteArgument(arguments[1])) : std::nullopt;
    const auto server = openServer();
    server->read([&](const MetabaseStore::View& view) {
        const auto files = renderStartedSites(view, server->setup());
        if (only) {
            const auto file = files.find(*only);
            if (file != files.end()) {
                std::cout << file->second;
                return;
            }
            const std::string site = "site " + std::to_string(*only);
            if (!view.state(*only)) throw NotFound("There is no " + site);
            throw MetabaseError("The " + site + " is not started, so it has no server file");
        }
        for (const auto& [site, text] : files) std::cout << "# " << siteFileName(site) << '\n' << text;
    });
}

int run(std::vector<std::string> arguments) {
    std::string storePath;
    if (!arguments.empty() && arguments[0] == "--store") {
        if (arguments.size() < 2) throw UsageError("--store needs a file");
        storePath = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.empty()) throw UsageError("no command given");
    const std::string& command = arguments[0];
    if (command == "--help") {
        std::cout << usage;
        return 0;
    }
    if (command == "render") {
        render(arguments);
        return 0;
    }
    if (command == "apply") {
        if (arguments.size() != 1) throw UsageError("apply takes no arguments");
        openServer()->apply();
        return 0;
    }
    const MetabaseStore store(storePath.empty() ? MetabaseStore::defaultPath() : storePath, {});
    if (command == "sites") {
        if (arguments.size() != 1) throw UsageError("sites takes no arguments");
        store.read([](const MetabaseStore::View& view) { kelweb::listSites(view, std::cout); });
        return 0;
    }
    if (command == "show") {
        if (arguments.size() < 2 || arguments.size() > 3) throw UsageError("show needs a site and maybe a folder");
        const std::string path = arguments[1] == "service" ? std::string(servicePath)
                                 : arguments.size() == 3 ? folderArgument(siteArgument(arguments[1]), arguments[2])
                                                         : sitePath(siteArgument(arguments[1]));
        store.read([&](const MetabaseStore::View& view) { kelweb::showObject(view, path, std::cout); });
        return 0;
    }
    throw UsageError("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "kelweb: " << error.what() << "\n" << usage;
        return exitUsage;
    } catch (const std::exception& error) {
        std::cerr << "kelweb: " << error.what() << "\n";
        return exitFailed;
    }
}
