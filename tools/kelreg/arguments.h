#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

// Reading kelreg's command-line arguments: key names, value names, typed data.
namespace kelreg {

// A mistake in the arguments; kelreg prints it with the usage hint and exits with 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct KeyArgument {
    platform::registry::Hive hive;
    std::string path;         // below the hive, as given
    std::string displayName;  // "HKEY_CURRENT_USER\Software\X"
};

// "HKCU\Software\X", "HKEY_LOCAL_MACHINE" ...
KeyArgument parseKey(std::string_view text);

// "@" and "" name the default value.
std::string parseValueName(std::string_view text);

// The type name in any letter case: REG_SZ, REG_EXPAND_SZ (one text, none for empty), REG_DWORD / REG_QWORD (decimal or 0x hex),
// REG_BINARY (hex bytes, spaces and commas allowed between them), REG_MULTI_SZ (one string per
// argument).
platform::registry::Value parseValue(std::string_view typeName, const std::vector<std::string>& data);

}  // namespace kelreg
