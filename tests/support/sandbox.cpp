#include "tests/support/sandbox.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

std::string sandboxesFolder() {
    const char* configured = std::getenv("CORVANTA_TEST_SANDBOXES");
    fs::path base = configured && *configured ? fs::path(configured) : fs::current_path() / "sandboxes";
    fs::create_directories(base);
    return base.string();
}

// The sandbox home is named after the account, as the platform layer names it.
std::string loginName() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_name ? entry->pw_name : "user";
}

std::vector<std::string> recordedLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

Sandbox::Sandbox() {
    static std::atomic<int> counter{0};
    std::string pattern = sandboxesFolder() + "/sb-" + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create sandbox " + pattern);
    folder_ = pattern;
    root_ = folder_ + "/root";
    temp_ = folder_ + "/tmp";
    fs::create_directories(root_);
    fs::create_directories(temp_);
    fs::permissions(temp_, fs::perms::owner_all, fs::perm_options::replace);
    setEnv("CORVANTA_ROOT", root_);
    setEnv("TMPDIR", temp_);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS",
                             "XDG_CONFIG_DIRS", "CORVANTA_WINDOWS_VERSION", "CORVANTA_WEB_SERVER",
                             "CORVANTA_WEB_SERVER_CONFIG", "CORVANTA_WEB_ROOT", "CORVANTA_SAMBA_CONFIG",
                             "CUPS_SERVER", "ODBCSYSINI", "ODBCINSTINI", "ODBCINI", "XDG_CURRENT_DESKTOP",
                             "DESKTOP_SESSION", "XDG_RUNTIME_DIR"})
        setEnv(name, std::nullopt);
    fs::create_directories(home());
    setEnv("HOME", home());
    setEnv("CORVANTA_REBOOT_COMMAND", "echo restart >> '" + restartRecord() + "'");
    setEnv("CORVANTA_SERVICE_MANAGER", "echo >> '" + serviceRecord() + "'");
}

Sandbox::~Sandbox() {
    for (auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
}

std::string Sandbox::home() const { return root_ + "/home/" + loginName(); }

std::string Sandbox::restartRecord() const { return folder_ + "/restart-requests"; }

std::string Sandbox::serviceRecord() const { return folder_ + "/service-requests"; }

int Sandbox::restartRequests() const { return static_cast<int>(recordedLines(restartRecord()).size()); }

std::vector<std::string> Sandbox::serviceRequests() const { return recordedLines(serviceRecord()); }

std::string Sandbox::writeFile(const std::string& nativePath, const std::string& bytes) const {
    fs::create_directories(fs::path(nativePath).parent_path());
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + nativePath);
    return nativePath;
}

void Sandbox::setEnv(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

}  // namespace testsupport
