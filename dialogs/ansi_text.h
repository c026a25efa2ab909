#pragma once
#include <QString>

#include <string>
#include <string_view>

namespace dialogs {

// The runtime's 8-bit texts are in the Western ANSI code page (Windows-1252); Qt wants Unicode.
// Bytes the code page leaves undefined keep their value as a code point.
QString fromAnsi(std::string_view text);

// The same, with the CR LF or lone CR line breaks of the runtime's texts turned into LF.
QString fromAnsiLines(std::string_view text);

// Unicode back to the code page; characters it cannot hold become "?".
std::string toAnsi(const QString& text);

// The same, with LF line breaks turned into the runtime's CR LF.
std::string toAnsiLines(const QString& text);

}  // namespace dialogs
