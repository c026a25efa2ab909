#include "platform/registry/key_access_lists.h"

#include "platform/registry/registry.h"
#include "platform/security/process_access.h"
#include "platform/system_info.h"

namespace platform::registry::detail {
namespace {

using security::AccessList;

constexpr const char* createTable = R"sql(
CREATE TABLE IF NOT EXISTS key_access_lists (
    key_id INTEGER PRIMARY KEY REFERENCES keys(id),
    list TEXT NOT NULL
);
CREATE TRIGGER IF NOT EXISTS key_access_list_goes_with_its_key AFTER DELETE ON keys
BEGIN
    DELETE FROM key_access_lists WHERE key_id = old.id;
END;
)sql";

bool hasAccessListTable(Connection& connection) {
    Statement query =
        connection.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'key_access_lists'");
    return query.step();
}

}  // namespace

void ensureAccessListTable(Connection& connection) { connection.execute(createTable); }

AccessList accessListOf(Connection& connection, KeyId key, const std::string& keyName) {
    if (!hasAccessListTable(connection)) return AccessList::unrestricted();
    Statement query = connection.prepare("SELECT list FROM key_access_lists WHERE key_id = ?1");
    query.bind(1, key);
    if (!query.step()) return AccessList::unrestricted();
    const std::string text = query.textColumn(0);
    std::optional<AccessList> list = AccessList::fromText(text);
    if (!list)
        throw RegistryError(ErrorKind::StoreFailure, "Registry store " + connection.path() +
                                                         ": the access list of " + keyName +
                                                         " is not readable: \"" + text + "\"");
    return *list;
}

void storeAccessList(Connection& connection, KeyId key, const AccessList& list) {
    if (!list.restricted()) {
        connection.prepare("DELETE FROM key_access_lists WHERE key_id = ?1").bind(1, key).step();
        return;
    }
    connection.prepare("INSERT OR REPLACE INTO key_access_lists (key_id, list) VALUES (?1, ?2)")
        .bind(1, key)
        .bindText(2, list.toText())
        .step();
}

void inheritAccessList(Connection& connection, KeyId parent, const std::string& parentName, KeyId child) {
    std::vector<security::AccessEntry> inherited = accessListOf(connection, parent, parentName).entries();
    std::erase_if(inherited, [](const security::AccessEntry& entry) { return !entry.inherited(); });
    if (!inherited.empty()) storeAccessList(connection, child, AccessList::of(std::move(inherited)));
}

void requireAccess(Connection& connection, KeyId key, security::AccessLevel level, const std::string& keyName,
                   const std::string& action) {
    if (isAdministrator()) return;
    if (security::levelGrantedToThisProcess(accessListOf(connection, key, keyName)) >= level) return;
    throw RegistryError(ErrorKind::AccessDenied,
                        "Access denied: cannot " + action + " (the access list of " + keyName + " does not allow it)");
}

}  // namespace platform::registry::detail
