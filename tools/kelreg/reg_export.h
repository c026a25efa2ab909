#pragma once
#include <string>

#include "tools/kelreg/arguments.h"

// The text form of a key and all its subkeys in the layout of a .reg file (version 5.00):
// "[key]" lines, "name"="text", dword:, and hex(...): forms with UTF-16LE texts, long hex
// lines continued with a backslash. Throws RegistryError(NotFound) for a missing key.
namespace kelreg {

std::string exportKey(const KeyArgument& key);

}  // namespace kelreg
