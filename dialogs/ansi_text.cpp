/*
 * Converts between the runtime's 8-bit texts and QString one unit at a time. codePoint and
 * ansiByte map a byte or a UTF-16 unit through the same 32-entry table for 0x80 to 0x9F and pass
 * the rest through. The Lines variants add line-break handling around the plain conversions.
 */
#include "dialogs/ansi_text.h"

#include <array>

namespace dialogs {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> upperControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes 0x80 to 0x9F are looked up by offset; for example, byte 0x85 reads entry 5. Every other
// byte is its own code point.
char16_t codePoint(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? upperControlRange[byte - 0x80] : static_cast<char16_t>(byte);
}

// The byte for a code point, or '?' when the code page has none.
char ansiByte(char16_t code) {
    // Code points below 0x80, and those from 0xA0 to 0xFF, map to the same byte. Any other code
    // point must be found in the table, so one from 0x80 to 0x9F that the table does not hold also
    // becomes '?'.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (std::size_t i = 0; i < upperControlRange.size(); ++i)
        if (upperControlRange[i] == code) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QString fromAnsi(std::string_view text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char byte : text) result.append(QChar(codePoint(static_cast<unsigned char>(byte))));
    return result;
}

QString fromAnsiLines(std::string_view text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped when an LF follows, because that LF is kept on the next pass. A CR that
        // is last or is followed by another character becomes LF, so "a\r\nb" and "a\rb" both give
        // "a\nb".
        if (text[i] != '\r') result.append(QChar(codePoint(static_cast<unsigned char>(text[i]))));
        else if (i + 1 >= text.size() || text[i + 1] != '\n') result.append(QChar(u'\n'));
    }
    return result;
}

std::string toAnsi(const QString& text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += ansiByte(text[i].unicode());
        // A surrogate pair yields one '?' for its high half and skips the low half, so one
        // character outside the BMP gives one byte.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    return result;
}

std::string toAnsiLines(const QString& text) {
    QString crlf = text;
    // Every LF becomes CR LF before the bytes are made, whatever precedes it.
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    return toAnsi(crlf);
}

}  // namespace dialogs
