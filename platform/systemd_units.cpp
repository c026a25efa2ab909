#include "platform/systemd_units.h"

#include <array>
#include <cstdio>

#include "platform/shell_folders.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr std::size_t longestUnitName = 255;
constexpr std::size_t longestUserName = 32;

constexpr std::array<std::string_view, 11> unitSuffixes = {
    ".service", ".socket", ".device", ".mount", ".automount", ".swap", ".target", ".path", ".timer", ".slice", ".scope"};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool isUnitNameCharacter(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || std::string_view(":-_.\\@").find(c) != std::string_view::npos;
}

bool hasUnitSuffix(std::string_view name) {
    for (const auto suffix : unitSuffixes)
        if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
    return false;
}

bool isControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A free-text setting: one line, its specifiers kept literal.
std::string settingText(std::string_view text) {
    std::string value;
    for (const char c : text) {
        if (isControlCharacter(c))
            value += ' ';
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\\')) value.pop_back();
    return value;
}

// One word of a command line, double-quoted: C escapes inside, "%" doubled so that specifiers are
// not expanded, and in the arguments "$" doubled so that environment variables are not (systemd
// expands none in the program's path).
std::string commandWord(std::string_view word, bool argument) {
    std::string quoted = "\"";
    for (const char c : word) {
        switch (c) {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '$': quoted += argument ? "$$" : "$"; break;
        case '%': quoted += "%%"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        default:
            if (isControlCharacter(c)) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + '"';
}

std::string wantedBy(const ServiceUnit& unit) { return unit.userUnit ? "default.target" : "multi-user.target"; }

}  // namespace

std::optional<std::string> systemdUnitName(std::string_view serviceName) {
    std::string unit(serviceName);
    if (!hasUnitSuffix(unit)) unit += ".service";
    if (unit.size() > longestUnitName || unit.front() == '@') return std::nullopt;
    for (const char c : unit)
        if (!isUnitNameCharacter(c)) return std::nullopt;
    if (unit.find('@') != unit.rfind('@')) return std::nullopt;
    return unit;
}

std::optional<std::string> serviceUnitName(std::string_view serviceName) {
    if (serviceName.empty() || serviceName.front() == '-' || serviceName.front() == '.' ||
        serviceName.find_first_of("@\\") != std::string_view::npos)
        return std::nullopt;
    auto unit = systemdUnitName(serviceName);
    if (!unit || !unit->ends_with(".service")) return std::nullopt;
    return unit;
}

std::optional<std::string> dependencyUnitName(std::string_view name) {
    if (name.empty() || name.front() == '-' || name.front() == '.' || name.find('\\') != std::string_view::npos)
        return std::nullopt;
    return systemdUnitName(name);
}

bool isUnixUserName(std::string_view name) {
    if (name.size() > longestUserName) return false;
    if (name.ends_with('$')) name.remove_suffix(1);
    if (name.empty()) return false;
    if (!isAsciiLetter(name.front()) && name.front() != '_') return false;
    for (const char c : name)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_' && c != '-') return false;
    return true;
}

std::string unitFileText(const ServiceUnit& unit) {
    std::string text = "# " + unit.unitName + " of " + settingText(unit.productCode) +
                       ", installed by the Corvanta installer service.\n[Unit]\n";
    const std::string displayName = settingText(unit.displayName);
    text += "Description=" + (displayName.empty() ? unit.unitName : displayName) + "\n";
    const std::string description = settingText(unit.description);
    if (!description.empty()) text += "X-Corvanta-Description=" + description + "\n";
    for (const std::string& dependency : unit.dependencies)
        text += "Requires=" + dependency + "\nAfter=" + dependency + "\n";
    text += "\n[Service]\nType=simple\nExecStart=" + commandWord(unit.program, false);
    for (const std::string& argument : unit.arguments) text += " " + commandWord(argument, true);
    text += "\n";
    if (!unit.userUnit && unit.dynamicUser) text += "DynamicUser=yes\n";
    if (!unit.userUnit && !unit.user.empty()) text += "User=" + unit.user + "\n";
    if (unit.restartOnFailure) text += "Restart=on-failure\n";
    text += "\n[Install]\nWantedBy=" + wantedBy(unit) + "\n";
    return text;
}

std::string unitFolder(bool userUnit) {
    if (userUnit) return userConfigFolder() + "systemd\\user\\";
    return "C:\\etc\\systemd\\system\\";
}

std::vector<std::string> unitSearchFolders(bool userUnit) {
    if (userUnit)
        return {unitFolder(true), "C:\\etc\\systemd\\user\\", "C:\\run\\systemd\\user\\",
                specialFolder(folder::applicationData) + "systemd\\user\\", "C:\\usr\\local\\share\\systemd\\user\\",
                "C:\\usr\\share\\systemd\\user\\", "C:\\usr\\local\\lib\\systemd\\user\\",
                "C:\\usr\\lib\\systemd\\user\\"};
    return {unitFolder(false), "C:\\run\\systemd\\system\\", "C:\\usr\\local\\lib\\systemd\\system\\",
            "C:\\usr\\lib\\systemd\\system\\", "C:\\lib\\systemd\\system\\"};
}

std::string wantsLinkPath(const ServiceUnit& unit) {
    return unitFolder(unit.userUnit) + wantedBy(unit) + ".wants\\" + unit.unitName;
}

std::string wantsLinkTarget(const ServiceUnit& unit) { return "../" + unit.unitName; }

}  // namespace platform
