#pragma once
#include <string>

#include "platform/registry/registry.h"

// How kelreg shows values: type names and one-line data, as "reg query" does.
namespace kelreg {

std::string typeName(platform::registry::ValueType type);  // "REG_SZ" ...; "REG_TYPE_<n>" when unknown

// Numbers as 0x hex, binary as hex digits, multi-strings joined by "\0".
std::string displayData(const platform::registry::Value& value);

// "    <name>    <type>    <data>", the default value named "(Default)".
std::string valueLine(const std::string& name, const platform::registry::Value& value);

}  // namespace kelreg
