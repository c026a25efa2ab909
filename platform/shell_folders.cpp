#include "platform/shell_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "platform/system_info.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::string passwordDatabaseHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return "/";
}

// Where the per-user and system-wide places are rooted: the real file system, or a sandbox in
// which the home folder and the XDG places are fixed below the sandbox root.
struct Places {
    std::string root;  // "" for the real root
    std::string home;
    bool sandboxed = false;

    std::string system(const std::string& absolutePath) const { return root + absolutePath; }

    // An XDG base folder ($XDG_DATA_HOME ...), honoured outside a sandbox when absolute.
    std::string xdgBase(const char* variable, const std::string& defaultBelowHome) const {
        if (!sandboxed)
            if (auto value = environment(variable); value && value->front() == '/') return *value;
        return home + "/" + defaultBelowHome;
    }
};

Places currentPlaces() {
    Places places;
    if (auto root = sandboxRoot()) {
        places.root = *root;
        places.sandboxed = true;
    }
    places.home = homeFolderNative();
    return places;
}

// One XDG user dir (XDG_DESKTOP_DIR ...) from user-dirs.dirs, whose lines read
// XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute path; the default below the home otherwise.
std::string userDir(const Places& places, const std::string& key, const std::string& defaultName) {
    std::ifstream file(places.xdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    std::optional<std::string> found;
    while (std::getline(file, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
        std::string raw = line.substr(start + key.size() + 1);
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) raw.pop_back();
        bool quoted = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
        if (quoted) raw = raw.substr(1, raw.size() - 2);
        std::string value;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;  // shell-style escapes: \" \\ \$
            value += raw[i];
        }
        found = value;  // the last assignment wins, as in the shell
    }
    if (found) {
        const std::string homeVariable = "$HOME";
        if (found->compare(0, homeVariable.size(), homeVariable) == 0 &&
            (found->size() == homeVariable.size() || (*found)[homeVariable.size()] == '/'))
            return places.home + found->substr(homeVariable.size());
        if (!found->empty() && found->front() == '/') return places.system(*found);
    }
    return places.home + "/" + defaultName;
}

enum class Base { Home, XdgData, XdgConfig, XdgCache, System, UserDir };

struct Place {
    Base base;
    std::string path;        // below the base; for UserDir the default name below the home
    std::string userDirKey;  // UserDir only
};

const std::map<int, Place>& placeTable() {
    static const std::map<int, Place> table = {
        {0, {Base::UserDir, "Desktop", "XDG_DESKTOP_DIR"}},
        {2, {Base::XdgData, "applications", {}}},
        {5, {Base::UserDir, "Documents", "XDG_DOCUMENTS_DIR"}},
        {6, {Base::XdgData, "corvanta/Favorites", {}}},
        {7, {Base::XdgConfig, "autostart", {}}},
        {8, {Base::XdgData, "corvanta/Recent", {}}},
        {9, {Base::XdgData, "corvanta/SendTo", {}}},
        {11, {Base::XdgData, "applications", {}}},
        {13, {Base::UserDir, "Music", "XDG_MUSIC_DIR"}},
        {14, {Base::UserDir, "Videos", "XDG_VIDEOS_DIR"}},
        {16, {Base::UserDir, "Desktop", "XDG_DESKTOP_DIR"}},
        {19, {Base::XdgData, "corvanta/NetHood", {}}},
        {20, {Base::XdgData, "fonts", {}}},
        {21, {Base::UserDir, "Templates", "XDG_TEMPLATES_DIR"}},
        {22, {Base::System, "/usr/local/share/applications", {}}},
        {23, {Base::System, "/usr/local/share/applications", {}}},
        {24, {Base::System, "/etc/xdg/autostart", {}}},
        {25, {Base::System, "/usr/local/share/desktop", {}}},
        {26, {Base::XdgData, "", {}}},
        {27, {Base::XdgData, "corvanta/PrintHood", {}}},
        {28, {Base::XdgData, "", {}}},
        {31, {Base::System, "/usr/local/share/corvanta/Favorites", {}}},
        {32, {Base::XdgCache, "", {}}},
        {33, {Base::XdgData, "corvanta/Cookies", {}}},
        {35, {Base::System, "/var/lib", {}}},
        {36, {Base::System, "/usr/lib/corvanta/windows", {}}},
        {37, {Base::System, "/usr/lib/corvanta/windows/system32", {}}},
        {38, {Base::System, "/opt", {}}},
        {39, {Base::UserDir, "Pictures", "XDG_PICTURES_DIR"}},
        {40, {Base::Home, "", {}}},
        {43, {Base::System, "/opt/common", {}}},
        {46, {Base::System, "/usr/local/share/documents", {}}},
        {47, {Base::System, "/usr/local/share/corvanta/Administrative Tools", {}}},
        {48, {Base::XdgData, "corvanta/Administrative Tools", {}}},
        {53, {Base::System, "/usr/local/share/music", {}}},
        {54, {Base::System, "/usr/local/share/pictures", {}}},
        {55, {Base::System, "/usr/local/share/videos", {}}},
        {59, {Base::XdgData, "corvanta/CD Burning", {}}},
        {62, {Base::System, "/home", {}}},
    };
    return table;
}

std::string below(const std::string& folder, const std::string& path) {
    return path.empty() ? folder : folder + "/" + path;
}

std::string nativePlace(const Place& place, const Places& places) {
    switch (place.base) {
    case Base::Home: return below(places.home, place.path);
    case Base::XdgData: return below(places.xdgBase("XDG_DATA_HOME", ".local/share"), place.path);
    case Base::XdgConfig: return below(places.xdgBase("XDG_CONFIG_HOME", ".config"), place.path);
    case Base::XdgCache: return below(places.xdgBase("XDG_CACHE_HOME", ".cache"), place.path);
    case Base::System: return places.system(place.path);
    case Base::UserDir: return userDir(places, place.userDirKey, place.path);
    }
    return {};
}

}  // namespace

std::string specialFolder(int folderNumber) {
    const auto& table = placeTable();
    auto entry = table.find(folderNumber);
    if (entry == table.end()) return {};
    std::string windowsPath = toWindowsPath(nativePlace(entry->second, currentPlaces()));
    if (windowsPath.back() != '\\') windowsPath += '\\';
    return windowsPath;
}

std::string homeFolderNative() {
    if (auto root = sandboxRoot()) {
        std::string login = userName();
        return *root + "/home/" + (login.empty() ? "user" : login);
    }
    if (auto home = environment("HOME")) {
        while (home->size() > 1 && home->back() == '/') home->pop_back();
        return *home;
    }
    return passwordDatabaseHome();
}

std::string userCacheFolder() {
    return toWindowsPath(currentPlaces().xdgBase("XDG_CACHE_HOME", ".cache") + "/");
}

std::string userConfigFolder() {
    return toWindowsPath(currentPlaces().xdgBase("XDG_CONFIG_HOME", ".config") + "/");
}

}  // namespace platform
