#include "tools/kelreg/value_text.h"

#include <cstdio>

namespace kelreg {
namespace {

using platform::registry::Value;
using platform::registry::ValueType;

std::string hexNumber(std::uint64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(number));
    return text;
}

std::string hexDigits(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

}  // namespace

std::string typeName(ValueType type) {
    switch (type) {
    case ValueType::None: return "REG_NONE";
    case ValueType::String: return "REG_SZ";
    case ValueType::ExpandString: return "REG_EXPAND_SZ";
    case ValueType::Binary: return "REG_BINARY";
    case ValueType::DWord: return "REG_DWORD";
    case ValueType::MultiString: return "REG_MULTI_SZ";
    case ValueType::QWord: return "REG_QWORD";
    }
    return "REG_TYPE_" + std::to_string(static_cast<std::uint32_t>(type));
}

std::string displayData(const Value& value) {
    switch (value.type) {
    case ValueType::String:
    case ValueType::ExpandString: return value.asString();
    case ValueType::DWord: return hexNumber(value.asDWord());
    case ValueType::QWord: return hexNumber(value.asQWord());
    case ValueType::MultiString: {
        std::vector<std::string> parts = value.asMultiString();
        std::string text;
        for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "\\0" : "") + parts[i];
        return text;
    }
    default: return hexDigits(value.data);
    }
}

std::string valueLine(const std::string& name, const Value& value) {
    return "    " + (name.empty() ? std::string("(Default)") : name) + "    " + typeName(value.type) + "    " +
           displayData(value);
}

}  // namespace kelreg
