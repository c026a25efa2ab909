#include "platform/registry/key_location.h"

#include "platform/split_text.h"

namespace platform::registry::detail {
namespace {

constexpr std::size_t maxKeyNameLength = 255;
constexpr std::size_t maxValueNameLength = 16383;

}  // namespace

std::vector<std::string> splitKeyPath(std::string_view keyPath) { return splitNonEmpty(keyPath, '\\'); }

KeyLocation locateKey(Hive hive, std::string_view keyPath) {
    KeyLocation location;
    location.store = storeOf(hive);
    location.rootName = hiveName(hive == Hive::ClassesRoot ? Hive::LocalMachine : hive);
    location.displayName = keyDisplayName(hive, keyPath);

    std::vector<std::string> given = splitKeyPath(keyPath);
    location.isHiveRoot = given.empty();
    for (const std::string& name : given) {
        if (name.size() > maxKeyNameLength)
            throw RegistryError(ErrorKind::InvalidArgument,
                                "Registry key name longer than 255 characters: " + location.displayName);
        if (name.find('\0') != std::string::npos)
            throw RegistryError(ErrorKind::InvalidArgument,
                                "Registry key name holds a NUL character: " + location.displayName);
    }

    if (hive == Hive::ClassesRoot) location.components = {"SOFTWARE", "Classes"};
    location.components.insert(location.components.end(), given.begin(), given.end());
    return location;
}

RegistryError keyNotFound(const KeyLocation& key) {
    return RegistryError(ErrorKind::NotFound, "Registry key not found: " + key.displayName);
}

std::string ancestorDisplayName(const KeyLocation& key, std::size_t depth) {
    std::string name = key.rootName;
    for (std::size_t index = 0; index < depth && index < key.components.size(); ++index)
        name += "\\" + key.components[index];
    return name;
}

void checkValueName(const KeyLocation& key, std::string_view valueName) {
    if (valueName.size() > maxValueNameLength)
        throw RegistryError(ErrorKind::InvalidArgument,
                            "Registry value name longer than 16383 characters in " + key.displayName);
    if (valueName.find('\0') != std::string_view::npos)
        throw RegistryError(ErrorKind::InvalidArgument,
                            "Registry value name holds a NUL character in " + key.displayName);
}

}  // namespace platform::registry::detail

namespace platform::registry {

std::string keyDisplayName(Hive hive, std::string_view keyPath) {
    std::string name = hiveName(hive);
    for (const std::string& component : detail::splitKeyPath(keyPath)) name += "\\" + component;
    return name;
}

}  // namespace platform::registry
