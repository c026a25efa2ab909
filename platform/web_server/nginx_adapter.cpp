#include "platform/web_server/nginx_adapter.h"

#include <filesystem>
#include <charconv>
#include <fstream>
#include <set>

#include "platform/child_process.h"
#include "platform/file_replace.h"
#include "platform/web_server/nginx_rendering.h"
#include "platform/windows_path.h"

namespace platform::web_server {
namespace {

namespace fs = std::filesystem;

// The adapter writes and removes only files named as siteFileName names them, for any number,
// so a file left for a number no longer rendered is removed too.
bool isSiteFileName(const std::string& name) {
    constexpr std::string_view prefix = "corvanta-site-";
    if (!name.starts_with(prefix)) return false;
    int site = 0;
    const char* first = name.data() + prefix.size();
    const auto [end, error] = std::from_chars(first, name.data() + name.size(), site);
    return error == std::errc() && end != first && siteFileName(site) == name;
}

std::optional<std::string> fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class NginxAdapter : public ServerAdapter {
public:
    explicit NginxAdapter(ServerSetup setup) : setup_(std::move(setup)) {}

    bool writeSiteFiles(const std::map<int, std::string>& files) override {
        replaced_.clear();
        const fs::path folder(setup_.siteFolder);
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) throw MetabaseError("Web server: cannot create the site folder " + setup_.siteFolder + ": " + error.message());

        std::map<fs::path, std::optional<std::string>> wanted;
        for (const auto& [site, text] : files) wanted[folder / siteFileName(site)] = text;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (isSiteFileName(entry.path().filename().string()) && !wanted.count(entry.path()))
                wanted[entry.path()] = std::nullopt;

        for (const auto& [path, text] : wanted) {
            auto previous = fileText(path);
            if (previous == text) continue;
            replaced_.emplace_back(path, previous);
            put(path, text);
        }
        return !replaced_.empty();
    }

    Outcome validate() override {
        ChildProcess server(setup_.program, {"-t", "-q", "-c", setup_.configFile, "-e", "stderr"});
        Outcome outcome;
        OutputLine line;
        while (server.readLine(line) == ChildProcess::ReadResult::line) outcome.message += line.text + "\n";
        outcome.accepted = server.wait().exitCode == 0;
        return outcome;
    }

    void restoreSiteFiles() override {
        for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) put(it->first, it->second);
        replaced_.clear();
    }

    void reload() override {
        try {
            ChildProcess server(setup_.program, {"-s", "reload", "-c", setup_.configFile, "-e", "stderr"});
            server.wait();
        } catch (const PlatformError&) {
            // A server that is not running reads the valid files when it starts.
        }
    }

private:
    // Writes the text through a temporary file beside it, or removes the file when there is none.
    static void put(const fs::path& path, const std::optional<std::string>& text) {
        if (text) {
            replaceFileContent(toWindowsPath(path.string()), *text);
            return;
        }
        std::error_code error;
        fs::remove(path, error);
        if (error) throw MetabaseError("Web server: cannot remove " + path.string() + ": " + error.message());
    }

    ServerSetup setup_;
    std::vector<std::pair<fs::path, std::optional<std::string>>> replaced_;  // in the order written
};

}  // namespace

std::unique_ptr<ServerAdapter> makeNginxAdapter(const ServerSetup& setup) { return std::make_unique<NginxAdapter>(setup); }

std::map<int, std::string> renderStartedSites(const MetabaseStore::View& view, const ServerSetup& setup) {
    const MimeTypes base = readMimeTypes(setup.mimeTypesFile);
    std::map<int, std::string> files;
    std::set<std::string> defaultServers;  // addresses taken by a lower-numbered site
    for (const int site : view.siteNumbers()) {
        auto configuration = siteConfiguration(view, site);
        if (!configuration) continue;
        configuration->defaultServerElsewhere = defaultServers;
        defaultServers.merge(catchAllAddresses(*configuration));
        files[site] = renderSite(*configuration, base);
    }
    return files;
}

}  // namespace platform::web_server
