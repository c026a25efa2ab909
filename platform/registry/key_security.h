#pragma once
#include <memory>
#include <string_view>

#include "platform/security/secured_object.h"

namespace platform::registry {

// The registry key named as access-control actions name keys: an optional "HKEY_", the root
// (LOCAL_MACHINE, HKLM or MACHINE; USERS or HKU; CURRENT_USER, HKCU or USER; CURRENT_CONFIG, HKCC or
// CONFIG; CLASSES_ROOT, HKCR or CLASSES; any letter case), then "\" and the key path. The root alone
// names the hive's root key. Nothing for an unknown root, a name no key can have, or a missing key;
// throws RegistryError for a store that cannot be read. Its list is the one kept with the key in the
// registry store.
std::unique_ptr<security::SecuredObject> openRegistryKeySecurity(std::string_view keyName);

}  // namespace platform::registry
