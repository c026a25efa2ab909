#include "platform/system_info.h"

#include <grp.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/registry/registry.h"

namespace platform {
namespace {

constexpr std::size_t accountBufferSize = 16384;

// The password database entry of the process's user, copied out of the reentrant call.
struct Account {
    std::string loginName;
    std::string fullName;
};

std::optional<Account> currentAccount() {
    std::vector<char> buffer(accountBufferSize);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    Account account;
    account.loginName = found->pw_name ? found->pw_name : "";
    std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    account.fullName = gecos.substr(0, gecos.find(','));  // the first GECOS field is the full name
    return account;
}

std::optional<gid_t> groupId(const char* name) {
    std::vector<char> buffer(accountBufferSize);
    group entry{};
    group* found = nullptr;
    if (::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return found->gr_gid;
}

// Whether the process holds any of the named Linux groups (effective or supplementary).
bool holdsGroupNamed(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (auto id = groupId(name); id && holdsGroup(*id)) return true;
    return false;
}

// A value of the machine key of the running Windows version; a missing key, value or store reads
// as nothing.
std::optional<std::string> currentVersionValue(const char* name) {
    try {
        auto value = registry::readValue(registry::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                         name);
        if (value) return value->asString();
    } catch (const registry::RegistryError&) {
    }
    return std::nullopt;
}

std::optional<unsigned> parseNumber(std::string_view text) {
    unsigned number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

// "major.minor" or "major.minor.servicepack"; nothing when the text has another form.
std::optional<SystemVersion> parseVersion(std::string_view text) {
    std::vector<unsigned> numbers;
    while (true) {
        std::size_t dot = text.find('.');
        auto number = parseNumber(text.substr(0, dot));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (numbers.size() < 2 || numbers.size() > 3) return std::nullopt;
    SystemVersion version;
    version.major = numbers[0];
    version.minor = numbers[1];
    version.servicePack = numbers.size() == 3 ? numbers[2] : 0;
    // 4.10 and 4.90 are only ever the consumer line (98, Me); every other number is NT-family.
    version.ntFamily = !(version.major == 4 && (version.minor == 10 || version.minor == 90));
    struct KnownBuild {
        unsigned major, minor, build;
    };
    static constexpr KnownBuild knownBuilds[] = {
        {4, 0, 1381}, {4, 10, 1998}, {4, 90, 3000}, {5, 0, 2195}, {5, 1, 2600}, {5, 2, 3790},
        {6, 0, 6002}, {6, 1, 7601},  {6, 2, 9200},  {6, 3, 9600}, {10, 0, 19045},
    };
    version.build = 0;
    for (const KnownBuild& known : knownBuilds)
        if (known.major == version.major && known.minor == version.minor) version.build = known.build;
    return version;
}

}  // namespace

bool isAdministrator() { return ::geteuid() == 0; }

bool holdsGroup(unsigned groupId) {
    if (::getegid() == groupId) return true;
    int count = ::getgroups(0, nullptr);
    if (count < 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    count = ::getgroups(count, groups.data());
    if (count < 0) return false;
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), groupId) != groups.end();
}

bool isInGroup(int relativeId) {
    switch (relativeId) {
    case builtin_group::administrators: return isAdministrator();
    case builtin_group::users: return true;
    case builtin_group::guests: return holdsGroupNamed({"guests"});
    case builtin_group::powerUsers: return holdsGroupNamed({"power users", "powerusers"});
    default: return false;
    }
}

std::string registeredOwner() {
    if (auto owner = currentVersionValue("RegisteredOwner")) return *owner;
    auto account = currentAccount();
    return account ? account->fullName : std::string();
}

std::string registeredOrganization() { return currentVersionValue("RegisteredOrganization").value_or(""); }

std::string userName() {
    auto account = currentAccount();
    return account ? account->loginName : std::string();
}

std::string userDomain() {
    char buffer[256] = {};
    if (::getdomainname(buffer, sizeof buffer - 1) != 0) return {};
    std::string domain = buffer;
    return domain == "(none)" ? std::string() : domain;
}

std::string computerName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return std::string(buffer).substr(0, 15);
}

std::uint64_t totalPhysicalMemory() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

SystemVersion systemVersion() {
    const char* configured = std::getenv("CORVANTA_WINDOWS_VERSION");
    if (configured && *configured)
        if (auto version = parseVersion(configured)) return *version;
    return SystemVersion{};
}

std::string executablePathNative() {
    std::vector<char> buffer(4096);
    while (true) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
