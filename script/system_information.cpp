// The system information service that the variable and string actions ask.
#include "script/system_information.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/drives.h"
#include "platform/file_search.h"
#include "platform/file_utils.h"
#include "platform/registry/registry.h"
#include "platform/shell_folders.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"
#include "script/executor/script_error.h"
#include "script/web_server_info.h"

namespace script {
namespace {

using platform::registry::Hive;

constexpr const char* currentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr std::size_t maxPathLength = 259;
// The build field of Windows 98 Second Edition and later 4.10 releases lies above this.
constexpr std::uint32_t lastFirstEditionBuild = 0x040A08AD;
constexpr std::string_view servicePackPrefix = "Service Pack ";

// A text value of the registry, opened for reading; a missing key or value, a value that holds no
// text and a store that cannot be read all give the empty text.
std::string registryText(Hive hive, std::string_view keyPath, std::string_view valueName) {
    try {
        const auto value = platform::registry::readValue(hive, keyPath, valueName);
        if (!value) return {};
        if (value->type != platform::registry::ValueType::String &&
            value->type != platform::registry::ValueType::ExpandString)
            return {};
        return value->asString();
    } catch (const platform::PlatformError&) {
        return {};
    }
}

// The folder part of a path: up to and including its last "\" or ":".
std::string_view folderPart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\:");
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string_view namePart(std::string_view path) { return path.substr(folderPart(path).size()); }

// The name a directory search reports for the path's first match; the name as written when the
// search finds nothing. "." and ".." stay as written: a search would report the folder they
// resolve to, repeating its name in the long form.
std::string searchedName(const std::string& path) {
    const std::string_view written = namePart(path);
    if (written == "." || written == "..") return std::string(written);
    if (auto found = platform::findFirstEntry(path)) return found->name;
    return std::string(written);
}

}  // namespace

std::string specialFolderPath(int folderNumber) {
    std::string folder = platform::specialFolder(folderNumber);
    if (folder.empty() && folderNumber == platform::folder::programFiles)
        folder = registryText(Hive::LocalMachine, currentVersionKey, "ProgramFilesDir");
    if (folder.empty() && folderNumber == platform::folder::commonFiles)
        folder = registryText(Hive::LocalMachine, currentVersionKey, "CommonFilesDir");
    return platform::addTrailingBackslash(folder);
}

std::string bootFolder() {
    return platform::addTrailingBackslash(
        registryText(Hive::LocalMachine, std::string(currentVersionKey) + "\\Setup", "BootDir"));
}

std::string cdRomDriveRoot() {
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (platform::isCdRomDrive(letter)) return std::string(1, letter) + ":\\";
    return {};
}

std::string quickLaunchFolder() {
    const std::string appData = registryText(
        Hive::CurrentUser, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\", "AppData");
    if (appData.empty()) return {};
    return platform::addTrailingBackslash(appData) + "Microsoft\\Internet Explorer\\Quick Launch\\";
}

std::string webRootFolder() {
    synchroniseWebServerRecord();
    constexpr const char* virtualRootsKey = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots\\";
    std::string root = registryText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\InetStp", "PathWWWRoot");
    if (root.empty()) root = registryText(Hive::LocalMachine, virtualRootsKey, "/");
    if (root.empty()) root = registryText(Hive::LocalMachine, virtualRootsKey, "/,");
    // A virtual-root value reads "folder,,access"; only the folder counts.
    root = root.substr(0, root.find(','));
    return platform::addTrailingBackslash(root);
}

std::string shortPathName(std::string_view path) {
    if (!platform::fileExists(path)) return {};
    std::string shortForm = platform::shortPath(path);
    return shortForm.size() > maxPathLength ? std::string() : shortForm;
}

std::string longPathName(std::string_view path) {
    // Walks from the full path up to its drive, noting the searched name of each component, then
    // joins them: the long form of the folder part + "\" + the searched name of the last component.
    std::vector<std::string> names;
    std::string current = platform::removeTrailingBackslash(path);
    while (true) {
        const std::string_view folder = folderPart(current);
        if (folder == current) break;
        if (folder.empty()) {  // a bare name: it is its own base
            current = searchedName(current);
            break;
        }
        names.push_back(searchedName(current));
        current = platform::removeTrailingBackslash(folder);
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) current += "\\" + *name;
    return current;
}

bool isInBuiltInGroup(int relativeId) { return platform::isInGroup(relativeId); }

std::string registeredOwnerName() {
    if (systemVersion().ntFamily) return platform::registeredOwner();
    return registryText(Hive::LocalMachine, currentVersionKey, "RegisteredOwner");
}

std::string registeredOrganizationName() {
    if (systemVersion().ntFamily) return platform::registeredOrganization();
    return registryText(Hive::LocalMachine, currentVersionKey, "RegisteredOrganization");
}

SystemVersionInfo interpretVersionReport(const SystemVersionReport& report) {
    SystemVersionInfo info{report.ntFamily, report.major, report.minor, 0};
    if (!report.ntFamily && report.major == 4 && report.minor == 10 && report.buildField > lastFirstEditionBuild)
        info.minor = 11;
    const std::string& text = report.servicePackText;
    if (text.compare(0, servicePackPrefix.size(), servicePackPrefix) == 0) {
        const char last = text.back();
        if (last < '0' || last > '9') throw ScriptError("'" + text + "' names no service pack number");
        info.servicePack = static_cast<unsigned>(last - '0');
    }
    return info;
}

SystemVersionInfo systemVersion() {
    const platform::SystemVersion version = platform::systemVersion();
    SystemVersionReport report;
    report.ntFamily = version.ntFamily;
    report.major = version.major;
    report.minor = version.minor;
    report.buildField = version.ntFamily ? version.build
                                         : (version.major & 0xFF) << 24 | (version.minor & 0xFF) << 16 |
                                               (version.build & 0xFFFF);
    if (version.servicePack > 0) report.servicePackText = std::string(servicePackPrefix) + std::to_string(version.servicePack);
    return interpretVersionReport(report);
}

std::uint64_t totalPhysicalMemoryBytes() { return platform::totalPhysicalMemory(); }

ScreenSize primaryScreenSize() {
    const platform::DisplayFacts display = platform::primaryDisplay();
    return {display.width, display.height};
}

unsigned displayColourDepth() { return platform::primaryDisplay().bitsPerPixel; }

std::string processUserName() { return platform::userName(); }

std::string processUserDomain() { return systemVersion().ntFamily ? platform::userDomain() : std::string(); }

std::string systemComputerName() { return platform::computerName(); }

SystemLanguage systemLanguage() { return {}; }

}  // namespace script
