#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/web_server/metabase_store.h"

// The properties the administration objects know: type, the classes that carry them, default.
namespace platform::web_server {

struct PropertySpec {
    std::string_view name;
    PropertyType type;
    unsigned classes;  // bits of classBit()
    bool readOnly;
    bool reachesServerFile;
    std::optional<PropertyValue> defaultValue;
};

constexpr unsigned classBit(ObjectClass objectClass) { return 1u << static_cast<unsigned>(objectClass); }

const PropertySpec* findProperty(std::string_view name);  // letter case ignored
bool validFor(const PropertySpec& spec, ObjectClass objectClass);

// The value a Get sees: the object's own, else the nearest ancestor's, else the default; computes
// Class, Name, Status and AppRoot. NotFound for an unknown name, one the class does not carry, or
// one with neither value nor default.
PropertyValue effectiveValue(const MetabaseStore::View& view, std::string_view path, std::string_view name);

// ChangeRefused naming the property and the value when a value could add a directive to a server
// file: a character of unsafeCharacter (a Windows path's backslashes excepted); a blank inside a
// document name, file extension or MIME type; a binding other than "ip:port:host" with ip empty,
// "*", IPv4 or [IPv6], port digits or empty, host of letters, digits, '.', '*', '_', '-'.
void checkServerSafe(const PropertySpec& spec, const PropertyValue& value);
// The first character of `text` that may not reach a server file (; { } " ' \ $ #, control
// characters); nothing when it is safe.
std::optional<std::string> unsafeCharacter(std::string_view text);

}  // namespace platform::web_server
