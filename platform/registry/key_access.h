#pragma once
#include <string_view>

#include "platform/registry/registry.h"
#include "platform/security/access_list.h"

// A registry key's access list, kept with the key in its store. The registry calls check it for a
// process that is not root: reading values and listing subkeys or values needs read access; setting
// or deleting values, creating a subkey (on the parent) and deleting a key need full access.
// Reading a list is not restricted, and changing it is left to the store's owner (the user for the
// user store, root for the machine store), as with a file's ACL on Linux, so a key nobody may use can
// still be opened up again.
namespace platform::registry {

// The key's list; a hive's root key always exists. Throws NotFound for a missing key.
security::AccessList keyAccessList(Hive hive, std::string_view keyPath);

// Replaces the key's list. Throws NotFound for a missing key, AccessDenied for a store the process
// may not write.
void setKeyAccessList(Hive hive, std::string_view keyPath, const security::AccessList& list);

}  // namespace platform::registry
