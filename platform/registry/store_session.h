#pragma once
#include <functional>
#include <string>

#include "platform/registry/key_location.h"
#include "platform/registry/sqlite_connection.h"
#include "platform/registry/store_files.h"

// How one registry call reaches its store: through the transaction this thread holds open on it,
// or through a connection of its own for just this call.
namespace platform::registry::detail {

// Runs `read` on a consistent view of the store; the connection is null while the store file is
// missing or holds no registry yet (everything reads as missing).
void readStore(StoreKind store, const std::function<void(Connection*)>& read);

// Runs `change` of `key` as one all-or-nothing change of its store, creating the store file if
// needed. Throws AccessDenied ("Access denied: cannot write <target>") for a read-only store, before
// touching any file. A change of a Run key is mirrored into the autostart folder once it is
// committed: at once outside a transaction, else when the outermost transaction commits.
void changeStore(const KeyLocation& key, const std::string& target, const std::function<void(Connection&)>& change);

}  // namespace platform::registry::detail
