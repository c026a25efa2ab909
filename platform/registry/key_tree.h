#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/key_location.h"
#include "platform/registry/registry.h"
#include "platform/registry/sqlite_connection.h"

// The keys and values of one store as SQLite tables. Names compare with NOCASE (ASCII letters
// only) and keep the case they were first written with; every input is a bound parameter.
namespace platform::registry::detail {

using KeyId = std::int64_t;

// False when the file holds no registry tables yet (an empty store); throws for a newer format.
bool hasSchema(Connection& connection);
// Creates the tables when missing; call inside a write transaction. A hive's root row is made
// with its first key.
void ensureSchema(Connection& connection);

std::optional<KeyId> findKey(Connection& connection, const KeyLocation& key);
// The ids of the key's path as far as it exists: the hive's root row first, then one per existing
// name below it; empty while the hive has no root row.
std::vector<KeyId> existingPath(Connection& connection, const KeyLocation& key);
// With all missing parents; each new key gets the inheritable entries of its parent's access list.
KeyId createKey(Connection& connection, const KeyLocation& key);
void deleteKeyTree(Connection& connection, KeyId key);             // the key, its subkeys, their values

std::vector<std::string> subkeyNames(Connection& connection, KeyId key);  // ordered by name
std::vector<std::string> valueNames(Connection& connection, KeyId key);   // in the order written first
std::optional<Value> readValue(Connection& connection, KeyId key, std::string_view name);
void writeValue(Connection& connection, KeyId key, std::string_view name, const Value& value);
bool deleteValue(Connection& connection, KeyId key, std::string_view name);  // false when missing

}  // namespace platform::registry::detail
