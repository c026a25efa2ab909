#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/store_files.h"

// Where a key of a hive lives: its store, the hive's root row and the path below it.
namespace platform::registry::detail {

struct KeyLocation {
    StoreKind store;
    std::string rootName;                 // name of the hive's root row in its store
    std::vector<std::string> components;  // below that root; HKEY_CLASSES_ROOT adds SOFTWARE\Classes
    std::string displayName;              // "HKEY_CURRENT_USER\Software\X", for messages
    bool isHiveRoot;                      // the caller named the hive itself
};

// The names of a key path; leading, trailing and doubled backslashes are ignored.
std::vector<std::string> splitKeyPath(std::string_view keyPath);

// Leading, trailing and doubled backslashes are ignored. Throws InvalidArgument for a key name
// longer than 255 characters or holding a NUL.
KeyLocation locateKey(Hive hive, std::string_view keyPath);

// The name of the key's ancestor `depth` names below the hive's root row, for messages
// ("HKEY_LOCAL_MACHINE\SOFTWARE\Classes" for depth 2 of a HKEY_CLASSES_ROOT key).
std::string ancestorDisplayName(const KeyLocation& key, std::size_t depth);

// NotFound, "Registry key not found: <key>".
RegistryError keyNotFound(const KeyLocation& key);

// Throws InvalidArgument for a value name longer than 16383 characters or holding a NUL.
void checkValueName(const KeyLocation& key, std::string_view valueName);

}  // namespace platform::registry::detail
