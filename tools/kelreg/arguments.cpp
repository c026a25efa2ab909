#include "tools/kelreg/arguments.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/ascii_text.h"

namespace kelreg {
namespace {

using platform::registry::Value;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::uint64_t parseNumber(std::string_view typeName, const std::vector<std::string>& data, std::uint64_t maximum) {
    if (data.size() != 1) throw UsageError(std::string(typeName) + " takes exactly one number");
    std::string_view digits = data[0];
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || number > maximum)
        throw UsageError("bad " + std::string(typeName) + " number " + quoted(data[0]));
    return number;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string parseHexBytes(const std::vector<std::string>& data) {
    std::string digits;
    for (const std::string& argument : data)
        for (char c : argument) {
            if (c == ' ' || c == ',') continue;
            if (hexDigit(c) < 0) throw UsageError("bad REG_BINARY data " + quoted(argument) + ": not a hex digit");
            digits += c;
        }
    if (digits.size() % 2 != 0) throw UsageError("bad REG_BINARY data: an odd number of hex digits");
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(hexDigit(digits[i]) * 16 + hexDigit(digits[i + 1]));
    return bytes;
}

std::string singleText(std::string_view typeName, const std::vector<std::string>& data) {
    if (data.size() > 1)
        throw UsageError(std::string(typeName) + " takes one text; quote a text that holds spaces");
    return data.empty() ? std::string() : data[0];
}

}  // namespace

KeyArgument parseKey(std::string_view text) {
    std::size_t separator = text.find('\\');
    std::string_view hiveText = text.substr(0, separator);
    std::optional<platform::registry::Hive> hive = platform::registry::hiveFromName(hiveText);
    if (!hive)
        throw UsageError("unknown hive " + quoted(hiveText) + " in key " + quoted(text) +
                         " (use HKLM, HKCU, HKCR, HKU, HKCC or their long names)");
    std::string path = separator == std::string_view::npos ? std::string() : std::string(text.substr(separator + 1));
    return {*hive, path, platform::registry::keyDisplayName(*hive, path)};
}

std::string parseValueName(std::string_view text) { return text == "@" ? std::string() : std::string(text); }

Value parseValue(std::string_view typeText, const std::vector<std::string>& data) {
    const std::string typeName = platform::asciiUpperCase(typeText);
    if (typeName == "REG_SZ") return Value::string(singleText(typeName, data));
    if (typeName == "REG_EXPAND_SZ") return Value::expandString(singleText(typeName, data));
    if (typeName == "REG_DWORD")
        return Value::dword(static_cast<std::uint32_t>(parseNumber(typeName, data, std::numeric_limits<std::uint32_t>::max())));
    if (typeName == "REG_QWORD") return Value::qword(parseNumber(typeName, data, std::numeric_limits<std::uint64_t>::max()));
    if (typeName == "REG_BINARY") return Value::binary(parseHexBytes(data));
    if (typeName == "REG_MULTI_SZ") return Value::multiString(data);
    throw UsageError("unknown value type " + quoted(typeText) +
                     " (use REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_QWORD, REG_BINARY or REG_MULTI_SZ)");
}

}  // namespace kelreg
