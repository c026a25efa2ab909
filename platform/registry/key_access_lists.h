#pragma once
#include <string>

#include "platform/registry/key_tree.h"
#include "platform/registry/sqlite_connection.h"
#include "platform/security/access_list.h"

// Each restricted key's access list, in a table beside the keys: one row per key that has a list,
// holding the list's storage text; no row means no list. A trigger deletes the row with its key,
// whichever program deletes the key, so a reused key id never finds an old list. Stores made before
// the table existed get it at their next write; until then, and in read-only stores, every key has
// no list.
namespace platform::registry::detail {

// Creates the table and its trigger when missing; call inside a write transaction.
void ensureAccessListTable(Connection& connection);

// Throws StoreFailure naming the store and `keyName` when the stored text is not a list.
security::AccessList accessListOf(Connection& connection, KeyId key, const std::string& keyName);
void storeAccessList(Connection& connection, KeyId key, const security::AccessList& list);

// A new key's list: the inheritable entries of its parent's list, or no list when there are none.
// `parentName` names the parent in messages.
void inheritAccessList(Connection& connection, KeyId parent, const std::string& parentName, KeyId child);

// Throws AccessDenied "Access denied: cannot <action>" unless the process is root (which is not
// checked, as with files) or the key's list grants it `level`. `keyName` names the checked key.
void requireAccess(Connection& connection, KeyId key, security::AccessLevel level, const std::string& keyName,
                   const std::string& action);

}  // namespace platform::registry::detail
