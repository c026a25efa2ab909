/*
 * Converts values read from a dialog definition into display text, and parses display text back
 * into integers, booleans, line lists and sets. displayTextOf picks a conversion by value type and
 * calls itself for each element of a list. List lines are joined with joinLines, which splitLines
 * reverses, and setText and parseSetText are a pair in the same way. Each parser returns nullopt
 * instead of a partial result, so a caller can reject bad text before changing anything. No state
 * is shared between the functions.
 */
#include "dialogs/controls/display_text.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include <QString>

#include "dialogs/ansi_text.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

// Only spaces and tabs are stripped; CR, LF and other whitespace stay, so "12\n" keeps its newline
// and later fails to parse.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string floatText(long double number) {
    char buffer[64];
    // At most 15 significant digits with trailing zeros dropped: 1.5 gives "1.5", 0.1 gives "0.1",
    // and 1e20 gives "1e+20"; snprintf truncates to the buffer in any case.
    std::snprintf(buffer, sizeof buffer, "%.15Lg", number);
    return buffer;
}

}  // namespace

std::optional<std::string> displayTextOf(const dfm::Value& value) {
    using dfm::ValueType;
    switch (value.type) {
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
        // All four integer widths are held in value.integer, so they share one decimal conversion.
        return std::to_string(value.integer);
    case ValueType::Extended:
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::Currency:
    case ValueType::Date:
        return floatText(value.number());
    case ValueType::String:
    case ValueType::LString:
    case ValueType::Ident:
        // 8-bit strings and identifiers are returned byte for byte, without any conversion.
        return value.bytes;
    case ValueType::WString:
        // The wide text is decoded as UTF-16 and then narrowed to the 8-bit runtime text by
        // toAnsi.
        return toAnsi(QString::fromUtf16(value.wide.data(), static_cast<qsizetype>(value.wide.size())));
    case ValueType::UTF8String:
        return toAnsi(QString::fromUtf8(value.bytes.data(), static_cast<qsizetype>(value.bytes.size())));
    case ValueType::False:
        return booleanText(false);
    case ValueType::True:
        return booleanText(true);
    case ValueType::Set:
        return setText(value.names);
    case ValueType::Null:
    case ValueType::Nil:
        // Null and Nil display as empty text, not as nullopt, so they count as a value that has a
        // display text.
        return std::string();
    case ValueType::List: {
        std::vector<std::string> lines;
        for (const dfm::Value& element : value.list) {
            std::optional<std::string> line = displayTextOf(element);
            // A single element without a display text, such as a nested Binary value, makes the
            // whole list nullopt rather than leaving a gap.
            if (!line) return std::nullopt;
            lines.push_back(std::move(*line));
        }
        // Elements "a" and "b" become "a\r\nb"; an empty list gives "".
        return joinLines(lines);
    }
    case ValueType::Binary:
    case ValueType::Collection:
        return std::nullopt;
    }
    // Reached only for a type value outside the enumerators listed above.
    return std::nullopt;
}

std::optional<std::int32_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    int base = 10;
    bool negative = false;
    // The sign comes before any hex prefix: "-$10" is accepted, "$-10" is not.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // More than 8 hex digits would exceed 32 bits; leading zeros count as digits, so "$000000001"
    // is rejected.
    if (text.empty() || (base == 16 && text.size() > 8)) return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // A second sign such as "+-5", a partial read such as "12ab" and an out-of-range number all
    // end up here as nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (base == 16) {
        // Hex digits are read as a bit pattern: "$FFFFFFFF" gives -1 and "$80000000" gives
        // INT32_MIN.
        auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        // The negation is done in unsigned arithmetic so it cannot overflow: "-$1" gives -1, and
        // "-$80000000" wraps to INT32_MIN.
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(bits)) : bits;
    }
    std::int64_t number = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // Decimal text must fit the signed range: "2147483648" is rejected, while "-2147483648" is
    // accepted.
    if (magnitude > std::uint64_t{1} << 31 || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::optional<bool> parseBoolean(std::string_view text) {
    // The text is not trimmed, so " True" is rejected.
    if (platform::equalsIgnoringCase(text, "True")) return true;
    if (platform::equalsIgnoringCase(text, "False")) return false;
    return std::nullopt;
}

std::string booleanText(bool value) { return value ? "True" : "False"; }

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF is taken as a single break, so "a\r\nb" gives {"a","b"}, while "a\n\rb" gives
            // {"a","","b"}.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += text[i];
        }
    }
    // A break at the very end adds no empty line: "a\r\n" gives {"a"}, and "a\r\n\r\n" gives
    // {"a",""}.
    if (!(text.back() == '\n' || text.back() == '\r')) lines.push_back(std::move(line));
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // CR LF goes only between lines, so joinLines(splitLines("a\r\n")) gives "a" and loses the
        // final break.
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::optional<std::vector<std::string>> parseSetText(std::string_view text) {
    text = trimmed(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    text = trimmed(text.substr(1, text.size() - 2));
    std::vector<std::string> names;
    // "[]" and "[ ]" give an empty vector, not nullopt.
    if (text.empty()) return names;
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view name = trimmed(text.substr(0, comma));
        // An empty name fails the whole set: "[a,,b]" and "[a,]" give nullopt, while "[ a , b ]"
        // gives {"a","b"}.
        if (name.empty()) return std::nullopt;
        names.emplace_back(name);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return names;
}

std::string setText(const std::vector<std::string>& names) {
    std::string text = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names are joined without spaces and kept as given, duplicates included: {"a","b"} gives
        // "[a,b]".
        if (i > 0) text += ',';
        text += names[i];
    }
    return text + "]";
}

}  // namespace dialogs
