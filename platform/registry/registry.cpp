#include "platform/registry/registry.h"

#include <functional>

#include "platform/registry/key_access_lists.h"
#include "platform/registry/key_location.h"
#include "platform/registry/key_tree.h"
#include "platform/registry/store_session.h"

namespace platform::registry {
namespace {

using detail::Connection;
using detail::KeyId;
using detail::KeyLocation;
using security::AccessLevel;

std::string valueTarget(const KeyLocation& key, std::string_view valueName) {
    return key.displayName + "\\" + (valueName.empty() ? std::string("(Default)") : std::string(valueName));
}

// Runs `read` on the key when it exists; nothing happens for a missing store or key. Reading what a
// key holds needs read access to it.
void readKey(Hive hive, std::string_view keyPath, const std::function<void(Connection&, KeyId)>& read) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    detail::readStore(key.store, [&](Connection* connection) {
        if (!connection) return;
        std::optional<KeyId> id = detail::findKey(*connection, key);
        if (!id) return;
        detail::requireAccess(*connection, *id, AccessLevel::Read, key.displayName, "read " + key.displayName);
        read(*connection, *id);
    });
}

// Creates the key with its missing parents. Creating a subkey needs full access to the parent it
// goes below; an existing key is only opened.
KeyId createKeyAsAllowed(Connection& connection, const KeyLocation& key, const std::string& target) {
    std::vector<KeyId> path = detail::existingPath(connection, key);
    const std::size_t existingNames = path.empty() ? 0 : path.size() - 1;
    if (!path.empty() && existingNames < key.components.size())
        detail::requireAccess(connection, path.back(), AccessLevel::Full,
                              detail::ancestorDisplayName(key, existingNames), "write " + target);
    return detail::createKey(connection, key);
}

// The key whose values change, created when missing. Changing the values of an existing key needs
// full access to it; the creator of a key may fill it, as with a key handle the creation returns.
KeyId changeableKey(Connection& connection, const KeyLocation& key, const std::string& target) {
    if (std::optional<KeyId> id = detail::findKey(connection, key)) {
        detail::requireAccess(connection, *id, AccessLevel::Full, key.displayName, "write " + target);
        return *id;
    }
    return createKeyAsAllowed(connection, key, target);
}

}  // namespace

// Whether a key exists is not restricted by its list.
bool keyExists(Hive hive, std::string_view keyPath) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    if (key.isHiveRoot) return true;
    bool exists = false;
    detail::readStore(key.store, [&](Connection* connection) {
        exists = connection && detail::findKey(*connection, key).has_value();
    });
    return exists;
}

std::optional<Value> readValue(Hive hive, std::string_view keyPath, std::string_view valueName) {
    std::optional<Value> value;
    readKey(hive, keyPath, [&](Connection& connection, KeyId key) {
        value = detail::readValue(connection, key, valueName);
    });
    return value;
}

std::vector<std::string> subkeyNames(Hive hive, std::string_view keyPath) {
    std::vector<std::string> names;
    readKey(hive, keyPath, [&](Connection& connection, KeyId key) { names = detail::subkeyNames(connection, key); });
    return names;
}

std::vector<std::string> valueNames(Hive hive, std::string_view keyPath) {
    std::vector<std::string> names;
    readKey(hive, keyPath, [&](Connection& connection, KeyId key) { names = detail::valueNames(connection, key); });
    return names;
}

void createKey(Hive hive, std::string_view keyPath) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    detail::changeStore(key, key.displayName,
                        [&](Connection& connection) { createKeyAsAllowed(connection, key, key.displayName); });
}

void writeValue(Hive hive, std::string_view keyPath, std::string_view valueName, const Value& value) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    detail::checkValueName(key, valueName);
    if ((value.type == ValueType::DWord && value.data.size() != 4) ||
        (value.type == ValueType::QWord && value.data.size() != 8))
        throw RegistryError(ErrorKind::InvalidArgument,
                            "Registry value of the wrong size for its number type: " + valueTarget(key, valueName));
    const std::string target = valueTarget(key, valueName);
    detail::changeStore(key, target, [&](Connection& connection) {
        detail::writeValue(connection, changeableKey(connection, key, target), valueName, value);
    });
}

void deleteValue(Hive hive, std::string_view keyPath, std::string_view valueName) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    const std::string target = valueTarget(key, valueName);
    detail::changeStore(key, target, [&](Connection& connection) {
        // A hive always exists, even before anything was written to it.
        std::optional<KeyId> id = detail::findKey(connection, key);
        if (!id && !key.isHiveRoot) throw detail::keyNotFound(key);
        if (id) detail::requireAccess(connection, *id, AccessLevel::Full, key.displayName, "write " + target);
        if (!id || !detail::deleteValue(connection, *id, valueName))
            throw RegistryError(ErrorKind::NotFound, "Registry value not found: " + target);
    });
}

void deleteKey(Hive hive, std::string_view keyPath) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    if (key.isHiveRoot)
        throw RegistryError(ErrorKind::InvalidArgument, "Cannot delete the root of a hive: " + key.displayName);
    detail::changeStore(key, key.displayName, [&](Connection& connection) {
        std::optional<KeyId> id = detail::findKey(connection, key);
        if (!id) throw detail::keyNotFound(key);
        detail::requireAccess(connection, *id, AccessLevel::Full, key.displayName, "write " + key.displayName);
        detail::deleteKeyTree(connection, *id);
    });
}

}  // namespace platform::registry
