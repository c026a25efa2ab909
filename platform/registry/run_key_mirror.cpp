#include "platform/registry/run_key_mirror.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/ascii_text.h"
#include "platform/desktop_entry.h"
#include "platform/environment.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/shell_folders.h"
#include "platform/windows_command_line.h"
#include "platform/windows_path.h"

namespace platform::registry::detail {
namespace {

constexpr std::array<std::string_view, 5> runKeyPath = {"SOFTWARE", "Microsoft", "Windows", "CurrentVersion", "Run"};
constexpr std::string_view entryPrefix = "corvanta-run-";
constexpr std::string_view entrySuffix = ".desktop";
constexpr std::string_view markerKey = "X-Corvanta-Run-Value";
// Room for any expansion of an expandable Run value.
constexpr std::size_t expansionCapacity = 32768;

Hive hiveOf(StoreKind store) { return store == StoreKind::User ? Hive::CurrentUser : Hive::LocalMachine; }

std::string runKeyText() {
    std::string text;
    for (const std::string_view name : runKeyPath) text += std::string(name) + "\\";
    return text;
}

// "corvanta-run-<name>.desktop": the name lower-cased (value names ignore letter case), every
// character but [a-z0-9._-] as %XX, so that distinct names give distinct files.
std::string entryFileName(std::string_view valueName) {
    std::string name(entryPrefix);
    for (const char c : asciiLowerCase(valueName)) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (kept) {
            name += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            name += escaped;
        }
    }
    return name + std::string(entrySuffix);
}

// The entry's text for a Run value's command line; nothing for a command line without a program.
std::optional<std::string> entryText(StoreKind store, const std::string& valueName, const std::string& commandLine) {
    // An unquoted program path may hold blanks, as the setup program's own path does.
    const std::vector<std::string> command =
        splitWindowsCommandLine(commandLine, [](const std::string& program) { return fileExists(program); });
    if (command.empty()) return std::nullopt;
    DesktopEntry entry;
    entry.name = valueName;
    entry.program = toNativePath(command[0]).value_or(command[0]);
    for (std::size_t i = 1; i < command.size(); ++i) entry.arguments.push_back(nativeArgument(command[i]));
    // A program that is gone (the setup program deleted) starts nothing.
    entry.tryExec = entry.program;
    entry.extraKeys = {{"NoDisplay", "true"},
                       {"X-GNOME-Autostart-enabled", "true"},
                       {std::string(markerKey), (store == StoreKind::User ? "HKCU\\" : "HKLM\\") + valueName}};
    return desktopEntryText(entry);
}

// File name -> text of the entries the Run key asks for.
std::map<std::string, std::string> wantedEntries(StoreKind store) {
    const Hive hive = hiveOf(store);
    const std::string key = runKeyText();
    std::map<std::string, std::string> entries;
    for (const std::string& name : valueNames(hive, key)) {
        const std::optional<Value> value = readValue(hive, key, name);
        if (!value) continue;
        std::optional<std::string> commandLine;
        if (value->type == ValueType::String) commandLine = value->asString();
        if (value->type == ValueType::ExpandString)
            commandLine = expandEnvironmentStrings(value->asString(), expansionCapacity);
        if (!commandLine) continue;
        if (std::optional<std::string> text = entryText(store, name, *commandLine))
            entries.emplace(entryFileName(name), std::move(*text));
    }
    return entries;
}

// A file of the folder this mirror wrote: its name has our form and it carries the marker key.
bool isMirrorEntry(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (!name.starts_with(entryPrefix) || !name.ends_with(entrySuffix)) return false;
    const std::string text = readFile(toWindowsPath(file.string()));
    return text.find("\n" + std::string(markerKey) + "=") != std::string::npos;
}

void removeStaleEntries(const std::string& folder, const std::map<std::string, std::string>& wanted) {
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(nativePathOrThrow(folder), error)) {
        const std::string name = item.path().filename().string();
        if (wanted.contains(name) || !item.is_regular_file(error) || !isMirrorEntry(item.path())) continue;
        deleteFile(folder + name);
    }
}

void writeEntries(const std::string& folder, const std::map<std::string, std::string>& wanted) {
    if (wanted.empty()) return;
    createFolderWithParents(folder);
    for (const auto& [name, text] : wanted) {
        const std::string path = folder + name;
        if (!fileExists(path) || readFile(path) != text) replaceFileContent(path, text);
    }
}

}  // namespace

bool touchesRunKey(const KeyLocation& key) {
    if (key.rootName != hiveName(Hive::CurrentUser) && key.rootName != hiveName(Hive::LocalMachine)) return false;
    if (key.components.empty() || key.components.size() > runKeyPath.size()) return false;
    for (std::size_t i = 0; i < key.components.size(); ++i)
        if (!equalsIgnoringCase(key.components[i], runKeyPath[i])) return false;
    return true;
}

void mirrorRunKey(StoreKind store) {
    try {
        const std::string folder = specialFolder(store == StoreKind::User ? folder::startup : folder::commonStartup);
        if (folder.empty()) return;
        const std::map<std::string, std::string> wanted = wantedEntries(store);
        writeEntries(folder, wanted);
        removeStaleEntries(folder, wanted);
    } catch (const std::exception&) {
        // The registry change has been committed; an autostart folder that cannot be written
        // leaves it without its entry.
    }
}

}  // namespace platform::registry::detail
