#pragma once
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

// Where the two store files live, who may write them, and creating them with their permissions.
namespace platform::registry::detail {

enum class StoreKind { Machine, User };

StoreKind storeOf(Hive hive);
std::string storePath(StoreKind kind);

// The user store is always writable; the machine store for root, or as the sandbox override says.
bool mayWrite(StoreKind kind);

bool storeFileExists(const std::string& path);

// Creates the missing folders and the empty file: 0755 / 0644 for the machine store,
// 0700 / 0600 for the user store. Existing folders and files are left as they are. `label` names the
// kind of store in messages (another store kept beside the registry uses the same rules).
void prepareStoreFile(StoreKind kind, const std::string& path, std::string_view label = "Registry store");

}  // namespace platform::registry::detail
