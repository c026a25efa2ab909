#include "tools/kelreg/reg_export.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace kelreg {
namespace {

namespace registry = platform::registry;
using registry::Value;
using registry::ValueType;

constexpr std::size_t hexLineWidth = 78;

// One character of UTF-8 text at `at`: its code point and length, or nothing when the bytes
// there are no valid UTF-8 sequence.
std::optional<std::pair<unsigned, std::size_t>> decodeUtf8(const std::string& text, std::size_t at) {
    struct Form {
        unsigned leadMask, leadBits, payloadMask, smallest;
        std::size_t length;
    };
    static constexpr Form forms[] = {
        {0x80, 0x00, 0x7F, 0x0, 1}, {0xE0, 0xC0, 0x1F, 0x80, 2}, {0xF0, 0xE0, 0x0F, 0x800, 3}, {0xF8, 0xF0, 0x07, 0x10000, 4}};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (const Form& form : forms) {
        if ((byte(at) & form.leadMask) != form.leadBits) continue;
        if (at + form.length > text.size()) return std::nullopt;
        unsigned codePoint = byte(at) & form.payloadMask;
        for (std::size_t k = 1; k < form.length; ++k) {
            if ((byte(at + k) & 0xC0) != 0x80) return std::nullopt;
            codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
        }
        bool valid = codePoint >= form.smallest && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        return valid ? std::optional(std::make_pair(codePoint, form.length)) : std::nullopt;
    }
    return std::nullopt;
}

// Texts are stored as UTF-8; .reg files hold UTF-16LE. A byte that is no valid UTF-8 stands for
// itself (Latin-1).
std::string utf16le(const std::string& text) {
    std::string bytes;
    auto put = [&](unsigned unit) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto latin1 = std::make_pair(unsigned{static_cast<unsigned char>(text[at])}, std::size_t{1});
        auto [codePoint, length] = decodeUtf8(text, at).value_or(latin1);
        if (codePoint >= 0x10000) {
            put(0xD800 + ((codePoint - 0x10000) >> 10));
            put(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            put(codePoint);
        }
        at += length;
    }
    return bytes;
}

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
        return hexForm(entry + "hex(1):", utf16le(value.data) + nul);
    case ValueType::DWord: {
        char number[16];
        std::snprintf(number, sizeof number, "dword:%08x", value.asDWord());
        return entry + number;
    }
    case ValueType::ExpandString: return hexForm(entry + "hex(2):", utf16le(value.data) + nul);
    case ValueType::MultiString: {
        std::string bytes;
        for (const std::string& text : value.asMultiString()) bytes += utf16le(text) + nul;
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
