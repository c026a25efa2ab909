/*
 * Builds the text of a freedesktop desktop entry. The Exec value is made in two layers: each
 * argument is quoted by execArgument, and then the whole line is escaped as a string value by
 * entryString. A backslash in an argument is therefore doubled twice, e.g. C:\x becomes "C:\\x"
 * and is written as "C:\\\\x".
 */
#include "platform/desktop_entry.h"

#include <string_view>

namespace platform {
namespace {

// A desktop entry string value: backslash, line breaks and tabs escaped.
std::string entryString(std::string_view text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
            case '\\':
                result += "\\\\";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\r':
                result += "\\r";
                break;
            case '\t':
                result += "\\t";
                break;
            default:
                result += c;
        }
    }
    return result;
}

// One argument of Exec, quoted when it holds a reserved character.
std::string execArgument(std::string_view argument) {
    // "%" is in the list, so any argument holding a field-code sign is always quoted.
    static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`%";
    // An empty argument is quoted as "" so it still counts as an argument.
    if (!argument.empty() && argument.find_first_of(reserved) == std::string_view::npos) return std::string(argument);
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // Inside quotes "%" is doubled so it is not read as a field code, e.g. 50% becomes "50%%".
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return quoted + "\"";
}

}  // namespace

std::string desktopEntryText(const DesktopEntry& entry) {
    std::string exec = execArgument(entry.program);
    for (std::size_t i = 0; i < entry.arguments.size(); ++i)
        exec += " " + (entry.fileArguments.contains(i) ? std::string("%f") : execArgument(entry.arguments[i]));
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + entryString(entry.name) + "\n";
    if (!entry.comment.empty()) text += "Comment=" + entryString(entry.comment) + "\n";
    text += "Exec=" + entryString(exec) + "\n";
    if (!entry.workingFolder.empty()) text += "Path=" + entryString(entry.workingFolder) + "\n";
    if (!entry.tryExec.empty()) text += "TryExec=" + entryString(entry.tryExec) + "\n";
    text += "Terminal=false\n";
    // Keys are written as given; only the values are escaped.
    for (const auto& [key, value] : entry.extraKeys) text += key + "=" + entryString(value) + "\n";
    return text;
}

}  // namespace platform
