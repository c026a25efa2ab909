/*
 * Encodes registry values as a type plus raw bytes, reads them back, and maps hive names to hives.
 * Numbers are stored little-endian in 4 or 8 bytes, text as its bytes, and multi-strings as each
 * string followed by a NUL. The as... readers return an empty or zero result instead of failing
 * when the type or size does not fit. Hive names match their long or short form in any letter
 * case.
 */
#include <array>

#include "platform/ascii_text.h"
#include "platform/registry/registry.h"

namespace platform::registry {
namespace {

// Byte i holds bits 8i to 8i+7; bits above `size` bytes are dropped. Example: 0x1234 with size 4
// gives bytes 34 12 00 00.
std::string littleEndian(std::uint64_t number, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return bytes;
}

std::uint64_t fromLittleEndian(const std::string& bytes) {
    std::uint64_t number = 0;
    // Walks from the last byte back, so byte 0 ends up lowest: the bytes 34 12 give 0x1234.
    for (std::size_t i = bytes.size(); i-- > 0;)
        number = (number << 8) | static_cast<unsigned char>(bytes[i]);
    return number;
}

bool isText(ValueType type) { return type == ValueType::String || type == ValueType::ExpandString; }

struct HiveNames {
    Hive hive;
    const char* longName;
    const char* shortName;
};

constexpr std::array<HiveNames, 5> hiveNames{{
    {Hive::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {Hive::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {Hive::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {Hive::Users, "HKEY_USERS", "HKU"},
    {Hive::CurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
}};

}  // namespace

Value Value::string(std::string_view text) { return {ValueType::String, std::string(text)}; }
Value Value::expandString(std::string_view text) { return {ValueType::ExpandString, std::string(text)}; }
Value Value::dword(std::uint32_t number) { return {ValueType::DWord, littleEndian(number, 4)}; }
Value Value::qword(std::uint64_t number) { return {ValueType::QWord, littleEndian(number, 8)}; }
Value Value::binary(std::string_view bytes) { return {ValueType::Binary, std::string(bytes)}; }

// Example: {"a", "b"} gives "a\0b\0"; an empty list gives empty data, and an empty string adds a
// lone NUL.
Value Value::multiString(const std::vector<std::string>& texts) {
    Value value{ValueType::MultiString, {}};
    for (const std::string& text : texts) {
        value.data += text;
        value.data += '\0';
    }
    return value;
}

std::string Value::asString() const {
    if (!isText(type) && type != ValueType::MultiString) return {};
    // A multi-string yields its first string, and text without a NUL yields all of its data.
    return data.substr(0, data.find('\0'));
}

std::uint32_t Value::asDWord() const {
    // A Binary value of exactly 4 bytes also reads as a number; any other size gives 0.
    if ((type == ValueType::DWord || type == ValueType::Binary) && data.size() == 4)
        return static_cast<std::uint32_t>(fromLittleEndian(data));
    return 0;
}

std::uint64_t Value::asQWord() const {
    if ((type == ValueType::QWord || type == ValueType::Binary) && data.size() == 8) return fromLittleEndian(data);
    // The fallback lets a 4-byte DWord or Binary value read as a QWord, zero-extended; anything
    // else gives 0.
    return asDWord();
}

std::vector<std::string> Value::asMultiString() const {
    // A single text value reads as a one-element list.
    if (isText(type)) return {asString()};
    if (type != ValueType::MultiString) return {};
    // Each string ends with a NUL; a last one without its NUL still counts.
    std::vector<std::string> texts;
    std::size_t start = 0;
    // Example: "a\0\0b" gives "a", "" and "b", while a trailing NUL adds no empty string, because
    // the loop stops at the end of the data.
    while (start < data.size()) {
        std::size_t end = data.find('\0', start);
        if (end == std::string::npos) end = data.size();
        texts.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

std::optional<Hive> hiveFromName(std::string_view name) {
    for (const HiveNames& names : hiveNames)
        if (equalsIgnoringCase(name, names.longName) || equalsIgnoringCase(name, names.shortName)) return names.hive;
    return std::nullopt;
}

std::string hiveName(Hive hive) {
    for (const HiveNames& names : hiveNames)
        if (names.hive == hive) return names.longName;
    // An unknown hive gives an empty name.
    return {};
}

}  // namespace platform::registry
