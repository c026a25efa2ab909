#include "platform/registry/registry.h"

#include <functional>

#include "platform/registry/key_location.h"
#include "platform/registry/key_tree.h"
#include "platform/registry/store_session.h"

namespace platform::registry {
namespace {

using detail::Connection;
using detail::KeyId;
using detail::KeyLocation;

RegistryError keyNotFound(const KeyLocation& key) {
    return RegistryError(ErrorKind::NotFound, "Registry key not found: " + key.displayName);
}

std::string valueTarget(const KeyLocation& key, std::string_view valueName) {
    return key.displayName + "\\" + (valueName.empty() ? std::string("(Default)") : std::string(valueName));
}

// Runs `read` on the key when it exists; nothing happens for a missing store or key.
void readKey(Hive hive, std::string_view keyPath, const std::function<void(Connection&, KeyId)>& read) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    detail::readStore(key.store, [&](Connection* connection) {
        if (!connection) return;
        if (std::optional<KeyId> id = detail::findKey(*connection, key)) read(*connection, *id);
    });
}

}  // namespace

bool keyExists(Hive hive, std::string_view keyPath) {
    if (detail::locateKey(hive, keyPath).isHiveRoot) return true;
    bool exists = false;
    readKey(hive, keyPath, [&](Connection&, KeyId) { exists = true; });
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
    detail::changeStore(key, key.displayName, [&](Connection& connection) { detail::createKey(connection, key); });
}

void writeValue(Hive hive, std::string_view keyPath, std::string_view valueName, const Value& value) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    detail::checkValueName(key, valueName);
    if ((value.type == ValueType::DWord && value.data.size() != 4) ||
        (value.type == ValueType::QWord && value.data.size() != 8))
        throw RegistryError(ErrorKind::InvalidArgument,
                            "Registry value of the wrong size for its number type: " + valueTarget(key, valueName));
    detail::changeStore(key, valueTarget(key, valueName), [&](Connection& connection) {
        detail::writeValue(connection, detail::createKey(connection, key), valueName, value);
    });
}

void deleteValue(Hive hive, std::string_view keyPath, std::string_view valueName) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    detail::changeStore(key, valueTarget(key, valueName), [&](Connection& connection) {
        // A hive always exists, even before anything was written to it.
        std::optional<KeyId> id = detail::findKey(connection, key);
        if (!id && !key.isHiveRoot) throw keyNotFound(key);
        if (!id || !detail::deleteValue(connection, *id, valueName))
            throw RegistryError(ErrorKind::NotFound, "Registry value not found: " + valueTarget(key, valueName));
    });
}

void deleteKey(Hive hive, std::string_view keyPath) {
    KeyLocation key = detail::locateKey(hive, keyPath);
    if (key.isHiveRoot)
        throw RegistryError(ErrorKind::InvalidArgument, "Cannot delete the root of a hive: " + key.displayName);
    detail::changeStore(key, key.displayName, [&](Connection& connection) {
        std::optional<KeyId> id = detail::findKey(connection, key);
        if (!id) throw keyNotFound(key);
        detail::deleteKeyTree(connection, *id);
    });
}

}  // namespace platform::registry
