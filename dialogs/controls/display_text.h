#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dfm/component.h"

namespace dialogs {

// The display text of a value read from a definition: integers in decimal, True/False, identifiers
// as written, sets "[a,b]", 8-bit texts as they are (wide and UTF-8 texts in Windows-1252),
// string lists with CR LF between the lines. Nothing for binary data and collections.
std::optional<std::string> displayTextOf(const dfm::Value& value);

// A 32-bit integer as the designer accepts it: decimal with an optional sign, or hexadecimal
// after "$" or "0x" (up to 8 digits, read as the bits of the number).
std::optional<std::int32_t> parseInteger(std::string_view text);

// "True"/"False" in any letter case.
std::optional<bool> parseBoolean(std::string_view text);
std::string booleanText(bool value);

// Lines separated by CR LF, CR or LF; a break at the very end starts no further line, so an empty
// text has no lines.
std::vector<std::string> splitLines(std::string_view text);
std::string joinLines(const std::vector<std::string>& lines);

// "[a, b]" -> {"a", "b"}; nothing when the brackets are missing or a name is empty.
std::optional<std::vector<std::string>> parseSetText(std::string_view text);
std::string setText(const std::vector<std::string>& names);

}  // namespace dialogs
