#include "tools/kelreg/reg_export.h"

#include <cstdio>
#include <optional>

#include "platform/utf16_text.h"

namespace kelreg {
namespace {

namespace registry = platform::registry;
using registry::Value;
using registry::ValueType;

constexpr std::size_t hexLineWidth = 78;

std::string quotedRegText(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// hex(<type>):01,02,... wrapped as regedit wraps it.
std::string hexForm(const std::string& prefix, const std::string& bytes) {
    std::string text = prefix;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char piece[4];
        std::snprintf(piece, sizeof piece, "%02x", static_cast<unsigned char>(bytes[i]));
        std::string item = std::string(piece) + (i + 1 < bytes.size() ? "," : "");
        if (text.size() - lineStart + item.size() > hexLineWidth) {
            text += "\\\n  ";
            lineStart = text.size() - 2;
        }
        text += item;
    }
    return text;
}

bool isPlainText(const std::string& text) { return text.find_first_of(std::string("\0\r\n", 3)) == std::string::npos; }

std::string valueEntry(const std::string& name, const Value& value) {
    std::string entry = (name.empty() ? std::string("@") : quotedRegText(name)) + "=";
    const std::string nul(2, '\0');
    switch (value.type) {
    case ValueType::String:
        if (isPlainText(value.data)) return entry + quotedRegText(value.data);
        return hexForm(entry + "hex(1):", platform::utf16LittleEndian(value.data) + nul);
    case ValueType::DWord: {
        char number[16];
        std::snprintf(number, sizeof number, "dword:%08x", value.asDWord());
        return entry + number;
    }
    case ValueType::ExpandString: return hexForm(entry + "hex(2):", platform::utf16LittleEndian(value.data) + nul);
    case ValueType::MultiString: {
        std::string bytes;
        for (const std::string& text : value.asMultiString()) bytes += platform::utf16LittleEndian(text) + nul;
        return hexForm(entry + "hex(7):", bytes + nul);
    }
    case ValueType::Binary: return hexForm(entry + "hex:", value.data);
    default: {
        char type[24];
        std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
        return hexForm(entry + type, value.data);
    }
    }
}

void exportTree(registry::Hive hive, const std::string& path, const std::string& displayName, std::string& out) {
    out += "\n[" + displayName + "]\n";
    for (const std::string& name : registry::valueNames(hive, path))
        if (std::optional<Value> value = registry::readValue(hive, path, name)) out += valueEntry(name, *value) + "\n";
    for (const std::string& subkey : registry::subkeyNames(hive, path))
        exportTree(hive, path + "\\" + subkey, displayName + "\\" + subkey, out);
}

}  // namespace

std::string exportKey(const KeyArgument& key) {
    if (!registry::keyExists(key.hive, key.path))
        throw registry::RegistryError(registry::ErrorKind::NotFound, "Registry key not found: " + key.displayName);
    std::string out = "Windows Registry Editor Version 5.00\n";
    exportTree(key.hive, key.path, key.displayName, out);
    return out;
}

}  // namespace kelreg
