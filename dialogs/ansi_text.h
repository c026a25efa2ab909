#pragma once
#include <QString>

#include <string_view>

namespace dialogs {

// The runtime's 8-bit texts are in the Western ANSI code page (Windows-1252); Qt wants Unicode.
// Bytes the code page leaves undefined keep their value as a code point.
QString fromAnsi(std::string_view text);

// The same, with the CR LF or lone CR line breaks of the runtime's texts turned into LF.
QString fromAnsiLines(std::string_view text);

}  // namespace dialogs
