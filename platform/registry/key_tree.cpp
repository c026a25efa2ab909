#include "platform/registry/key_tree.h"

#include "platform/registry/key_access_lists.h"

namespace platform::registry::detail {
namespace {

constexpr std::int64_t schemaVersion = 1;

constexpr const char* createTables = R"sql(
CREATE TABLE IF NOT EXISTS keys (
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES keys(id),
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE (parent, name)
);
CREATE TABLE IF NOT EXISTS key_values (
    key_id INTEGER NOT NULL REFERENCES keys(id),
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE (key_id, name)
);
)sql";

// The first column of every row a query about one key gives, as text.
std::vector<std::string> namesOf(Connection& connection, const char* sql, KeyId key) {
    Statement query = connection.prepare(sql);
    query.bind(1, key);
    std::vector<std::string> names;
    while (query.step()) names.push_back(query.textColumn(0));
    return names;
}

std::int64_t storedSchemaVersion(Connection& connection) {
    Statement query = connection.prepare("PRAGMA user_version");
    return query.step() ? query.integerColumn(0) : 0;
}

std::optional<KeyId> findRoot(Connection& connection, const std::string& rootName) {
    Statement query = connection.prepare("SELECT id FROM keys WHERE parent IS NULL AND name = ?1");
    query.bindText(1, rootName);
    if (!query.step()) return std::nullopt;
    return query.integerColumn(0);
}

std::optional<KeyId> findChild(Connection& connection, KeyId parent, const std::string& name) {
    Statement query = connection.prepare("SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
    query.bind(1, parent).bindText(2, name);
    if (!query.step()) return std::nullopt;
    return query.integerColumn(0);
}

KeyId insertKey(Connection& connection, std::optional<KeyId> parent, const std::string& name) {
    Statement insert = connection.prepare("INSERT INTO keys (parent, name) VALUES (?1, ?2)");
    if (parent) insert.bind(1, *parent);
    insert.bindText(2, name);
    insert.step();
    return connection.lastInsertedRow();
}

}  // namespace

bool hasSchema(Connection& connection) {
    std::int64_t version = storedSchemaVersion(connection);
    if (version > schemaVersion)
        throw RegistryError(ErrorKind::StoreFailure, "Registry store " + connection.path() +
                                                         " has a newer format (" + std::to_string(version) +
                                                         ") than this program knows");
    return version == schemaVersion;
}

void ensureSchema(Connection& connection) {
    if (!hasSchema(connection)) {
        connection.execute(createTables);
        connection.execute(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
    }
    // Added beside the keys later; stores without it keep the same format version.
    ensureAccessListTable(connection);
}

std::vector<KeyId> existingPath(Connection& connection, const KeyLocation& key) {
    std::vector<KeyId> path;
    std::optional<KeyId> id = findRoot(connection, key.rootName);
    for (auto name = key.components.begin(); id; ++name) {
        path.push_back(*id);
        if (name == key.components.end()) break;
        id = findChild(connection, *id, *name);
    }
    return path;
}

std::optional<KeyId> findKey(Connection& connection, const KeyLocation& key) {
    std::vector<KeyId> path = existingPath(connection, key);
    if (path.size() != key.components.size() + 1) return std::nullopt;
    return path.back();
}

KeyId createKey(Connection& connection, const KeyLocation& key) {
    std::vector<KeyId> path = existingPath(connection, key);
    if (path.empty()) path.push_back(insertKey(connection, std::nullopt, key.rootName));
    for (std::size_t depth = path.size() - 1; depth < key.components.size(); ++depth) {
        const KeyId parent = path.back();
        path.push_back(insertKey(connection, parent, key.components[depth]));
        inheritAccessList(connection, parent, ancestorDisplayName(key, depth), path.back());
    }
    return path.back();
}

void deleteKeyTree(Connection& connection, KeyId key) {
    constexpr const char* deleteValues = R"sql(
        WITH RECURSIVE tree(id) AS (
            SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)
        DELETE FROM key_values WHERE key_id IN (SELECT id FROM tree))sql";
    constexpr const char* deleteKeys = R"sql(
        WITH RECURSIVE tree(id) AS (
            SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)
        DELETE FROM keys WHERE id IN (SELECT id FROM tree))sql";
    connection.prepare(deleteValues).bind(1, key).step();
    connection.prepare(deleteKeys).bind(1, key).step();
}

std::vector<std::string> subkeyNames(Connection& connection, KeyId key) {
    return namesOf(connection, "SELECT name FROM keys WHERE parent = ?1 ORDER BY name, id", key);
}

std::vector<std::string> valueNames(Connection& connection, KeyId key) {
    return namesOf(connection, "SELECT name FROM key_values WHERE key_id = ?1 ORDER BY rowid", key);
}

std::optional<Value> readValue(Connection& connection, KeyId key, std::string_view name) {
    Statement query = connection.prepare("SELECT type, data FROM key_values WHERE key_id = ?1 AND name = ?2");
    query.bind(1, key).bindText(2, name);
    if (!query.step()) return std::nullopt;
    return Value{static_cast<ValueType>(query.integerColumn(0)), query.blobColumn(1)};
}

void writeValue(Connection& connection, KeyId key, std::string_view name, const Value& value) {
    // An existing value keeps its name as first written and its place in the order.
    Statement upsert = connection.prepare(
        "INSERT INTO key_values (key_id, name, type, data) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (key_id, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.bind(1, key).bindText(2, name).bind(3, static_cast<std::int64_t>(value.type)).bindBlob(4, value.data);
    upsert.step();
}

bool deleteValue(Connection& connection, KeyId key, std::string_view name) {
    connection.prepare("DELETE FROM key_values WHERE key_id = ?1 AND name = ?2").bind(1, key).bindText(2, name).step();
    return connection.changedRows() > 0;
}

}  // namespace platform::registry::detail
