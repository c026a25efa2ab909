#include "platform/registry/key_access.h"

#include "platform/registry/key_access_lists.h"
#include "platform/registry/key_location.h"
#include "platform/registry/key_tree.h"
#include "platform/registry/store_session.h"

namespace platform::registry {

security::AccessList keyAccessList(Hive hive, std::string_view keyPath) {
    detail::KeyLocation key = detail::locateKey(hive, keyPath);
    security::AccessList list;
    bool found = key.isHiveRoot;
    detail::readStore(key.store, [&](detail::Connection* connection) {
        if (!connection) return;
        if (std::optional<detail::KeyId> id = detail::findKey(*connection, key)) {
            found = true;
            list = detail::accessListOf(*connection, *id, key.displayName);
        }
    });
    if (!found) throw detail::keyNotFound(key);
    return list;
}

void setKeyAccessList(Hive hive, std::string_view keyPath, const security::AccessList& list) {
    detail::KeyLocation key = detail::locateKey(hive, keyPath);
    detail::changeStore(key, "the access list of " + key.displayName, [&](detail::Connection& connection) {
        std::optional<detail::KeyId> id = detail::findKey(connection, key);
        // A hive's root key exists before anything is written to it.
        if (!id && key.isHiveRoot) id = detail::createKey(connection, key);
        if (!id) throw detail::keyNotFound(key);
        detail::storeAccessList(connection, *id, list);
    });
}

}  // namespace platform::registry
