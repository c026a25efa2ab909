#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/shell_folders.h"
#include "platform/system_info.h"
#include "script/actions/strings/string_action_handlers.h"
#include "script/file_version.h"
#include "script/system_information.h"
#include "script/web_server_info.h"

namespace script {
namespace {

namespace builtin_group = platform::builtin_group;

constexpr std::uint64_t mebibyte = 1048576;

struct Version {
    unsigned major;
    unsigned minor;
};

struct Screen {
    unsigned width;
    unsigned height;
};

// Codes 1 to 7: nominal memory sizes in MiB.
constexpr std::array<std::uint64_t, 7> memorySizes = {32, 64, 128, 256, 512, 1024, 2048};
// Codes 8 to 12.
constexpr std::array<Screen, 5> screenSizes = {{{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1440}}};
// Codes 13 to 16: bits per pixel.
constexpr std::array<unsigned, 4> colourDepths = {8, 16, 24, 32};
// Codes 19 to 26.
constexpr std::array<Version, 8> systemVersions = {{{4, 0}, {4, 10}, {4, 11}, {4, 90}, {4, 0}, {5, 0}, {5, 1}, {5, 2}}};
// Codes 27 to 32.
constexpr std::array<unsigned, 6> servicePacks = {1, 2, 3, 4, 5, 6};
// Codes 37 to 52: versions of the browser's shell library.
constexpr std::array<FileVersion, 16> browserVersions = {{
    {6, 0, 2800, 1106}, {6, 0, 2600, 0},    {5, 5, 4807, 2300}, {5, 5, 4522, 1800},
    {5, 5, 4134, 100},  {5, 0, 3502, 5400}, {5, 0, 3314, 2100}, {5, 0, 2919, 6307},
    {5, 0, 2014, 213},  {4, 72, 3612, 1707}, {4, 72, 3110, 3},  {4, 72, 2106, 7},
    {4, 71, 1712, 5},   {4, 70, 1300, 0},   {4, 70, 1215, 0},   {4, 70, 1155, 0},
}};
// Codes 53 to 58.
constexpr std::array<Version, 6> webServerVersions = {{{6, 0}, {5, 1}, {5, 0}, {4, 0}, {3, 0}, {2, 0}}};

// The index of `code` in a table of settings that starts at `first`, or nothing.
template <typename Table>
std::optional<std::size_t> indexIn(const Table& table, int first, int code) {
    if (code < first || code >= first + static_cast<int>(table.size())) return std::nullopt;
    return static_cast<std::size_t>(code - first);
}

bool versionAtLeast(const SystemVersionInfo& version, Version wanted) {
    return version.major > wanted.major || (version.major == wanted.major && version.minor >= wanted.minor);
}

bool screenAtLeast(Screen wanted) {
    const ScreenSize screen = primaryScreenSize();
    return (screen.width >= wanted.width && screen.height >= wanted.height) ||
           (screen.height >= wanted.width && screen.width >= wanted.height);
}

bool browserAtLeast(const FileVersion& wanted) {
    const std::string library = specialFolderPath(platform::folder::system) + "shdocvw.dll";
    return compareVersions(fileVersion(library), wanted) >= 0;
}

bool webServerAtLeast(Version wanted) {
    const auto installed = webServerInfo().version();
    return installed && installed->first * 10 + installed->second >= wanted.major * 10 + wanted.minor;
}

std::string accountLevel() {
    if (!systemVersion().ntFamily || isInBuiltInGroup(builtin_group::administrators)) return "ADMIN";
    if (isInBuiltInGroup(builtin_group::powerUsers)) return "POWER";
    if (isInBuiltInGroup(builtin_group::users)) return "USER";
    if (isInBuiltInGroup(builtin_group::guests)) return "GUEST";
    return "ERROR";
}

// The property a setting code selects; the empty text for a code outside 0 to 63.
std::string systemSetting(int code) {
    if (const auto i = indexIn(memorySizes, 1, code))
        return booleanToText(totalPhysicalMemoryBytes() >= (memorySizes[*i] - 2) * mebibyte);
    if (const auto i = indexIn(screenSizes, 8, code)) return booleanToText(screenAtLeast(screenSizes[*i]));
    if (const auto i = indexIn(colourDepths, 13, code)) return booleanToText(displayColourDepth() >= colourDepths[*i]);
    if (const auto i = indexIn(systemVersions, 19, code))
        return booleanToText(versionAtLeast(systemVersion(), systemVersions[*i]));
    if (const auto i = indexIn(servicePacks, 27, code)) return booleanToText(systemVersion().servicePack >= servicePacks[*i]);
    if (const auto i = indexIn(browserVersions, 37, code)) return booleanToText(browserAtLeast(browserVersions[*i]));
    if (const auto i = indexIn(webServerVersions, 53, code))
        return booleanToText(webServerAtLeast(webServerVersions[*i]));
    switch (code) {
    case 0: return booleanToText(!systemVersion().ntFamily || isInBuiltInGroup(builtin_group::administrators));
    case 17: return booleanToText(!systemVersion().ntFamily);
    case 18: return booleanToText(systemVersion().ntFamily);
    case 33: return std::to_string(systemLanguage().identifier);
    case 34: return systemLanguage().name;
    case 35: return registeredOwnerName();
    case 36: return registeredOrganizationName();
    case 59: return webServerInfo().anonymousUserName();
    case 60: return processUserName();
    case 61: return systemComputerName();
    case 62: return processUserDomain();
    case 63: return accountLevel();
    default: return {};
    }
}

}  // namespace

void runGetSystemSettings(ActionContext& context) {
    const std::string resultName = context.resultVariable(1);
    context.setResult(resultName, systemSetting(context.number(2)));
}

}  // namespace script
