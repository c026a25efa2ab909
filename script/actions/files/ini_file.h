#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace script {

// The longest value the initialisation-file reader returns (a buffer of 260 with its NUL).
constexpr std::size_t iniValueLimit = 259;

// One value of an initialisation file's text, read by the rules of the Windows reader:
//  - "[name]" starts a section (the name ends at "]" or the line end, blanks around it ignored);
//    entries before the first header belong to the section "";
//  - "key=value" lines, blanks around the key and the value trimmed; lines without "=" and lines
//    starting with ";" hold no value;
//  - section and key names compare without regard to ASCII letter case, blanks around the names
//    asked for ignored; only the first section of a name is searched and its first key wins;
//  - a value enclosed in matching single or double quotes loses them;
//  - the result is cut to iniValueLimit characters; the empty text when nothing is found.
std::string readIniValue(std::string_view content, std::string_view section, std::string_view key);

}  // namespace script
