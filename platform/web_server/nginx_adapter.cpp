#include "platform/web_server/nginx_adapter.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/child_process.h"
#include "platform/file_replace.h"
#include "platform/tcp_listeners.h"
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

// A listen address as rendered ("8080", "127.0.0.1:81", "[::1]:82"); nothing for a port the
// server's configuration test refuses itself.
std::optional<TcpAddress> tcpAddressOf(const std::string& listen) {
    const auto colon = listen.rfind(':');
    std::string ip = colon == std::string::npos ? "0.0.0.0" : listen.substr(0, colon);
    if (ip.starts_with('[')) ip = ip.substr(1, ip.size() - 2);
    const std::string port = colon == std::string::npos ? listen : listen.substr(colon + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535) return std::nullopt;
    return TcpAddress{ip, number};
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

        std::set<std::string> previousAddresses;
        addedAddresses_.clear();
        for (const auto& [path, text] : wanted) {
            auto previous = fileText(path);
            if (previous) previousAddresses.merge(listenAddresses(*previous));
            if (text) addedAddresses_.merge(listenAddresses(*text));
            if (previous == text) continue;
            replaced_.emplace_back(path, previous);
            put(path, text);
        }
        for (const auto& address : previousAddresses) addedAddresses_.erase(address);
        return !replaced_.empty();
    }

    Outcome validate() override {
        // The configuration test leaves out addresses in use, as the running server holds its own:
        // one another program holds would fail only the reload.
        for (const auto& listen : addedAddresses_)
            if (const auto address = tcpAddressOf(listen); address && heldByAnotherProgram(*address))
                return {false, "port " + std::to_string(address->port) + " on " + address->ip +
                                   " is in use by another program"};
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
    // An address that is in use, unless only the server program listens on it (the server may
    // share a port between its sites and other server blocks).
    bool heldByAnotherProgram(const TcpAddress& address) const {
        if (!tcpAddressInUse(address)) return false;
        std::error_code error;
        const std::string server = fs::weakly_canonical(setup_.program, error).string();
        const auto holders = processesListeningOn(address);
        return holders.empty() || std::any_of(holders.begin(), holders.end(), [&](int process) {
                   return processProgram(process) != server;
               });
    }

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
    std::set<std::string> addedAddresses_;  // listen addresses the last written files added
};

}  // namespace

std::unique_ptr<ServerAdapter> makeNginxAdapter(const ServerSetup& setup) { return std::make_unique<NginxAdapter>(setup); }

std::map<int, std::string> renderStartedSites(const MetabaseStore::View& view, const ServerSetup& setup) {
    const MimeTypes base = readMimeTypes(setup.mimeTypesFile);
    std::map<int, std::string> files;
    // nginx would give one of two sites with the same binding all its requests, chosen by file
    // order; the site that repeats a binding is not started instead.
    std::map<std::pair<std::string, std::string>, int> bindingOwners;
    for (const int site : view.siteNumbers()) {
        const auto configuration = siteConfiguration(view, site);
        if (!configuration) continue;
        for (const auto& [served, bindingText] : servedBindings(*configuration)) {
            const auto [owner, added] = bindingOwners.emplace(served, site);
            if (!added)
                throw ChangeRefused("The web server cannot start site " + std::to_string(site) + ": its binding \"" +
                                    bindingText + "\" is already used by site " + std::to_string(owner->second));
        }
        files[site] = renderSite(*configuration, base);
    }
    return files;
}

}  // namespace platform::web_server
