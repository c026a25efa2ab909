#pragma once
#include <string_view>

// Helpers for the hand-written files of a project.
namespace kelpack {

// Editors on Windows like to start a file with the UTF-8 byte-order mark; it is no part of the text.
inline std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.substr(0, mark.size()) == mark ? text.substr(mark.size()) : text;
}

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A carriage return left inside a line (lines end with LF or CR LF) would become a line break in
// the setup database.
inline bool holdsLineBreak(std::string_view line) { return line.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace kelpack
