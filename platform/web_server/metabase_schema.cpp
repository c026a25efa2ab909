#include "platform/web_server/metabase_schema.h"

namespace platform::web_server {

const PropertySpec* findProperty(std::string_view) { return nullptr; }

bool validFor(const PropertySpec& spec, ObjectClass objectClass) { return (spec.classes & classBit(objectClass)) != 0; }

PropertyValue effectiveValue(const MetabaseStore::View&, std::string_view, std::string_view name) {
    throw NotFound("no property " + std::string(name));
}

void checkServerSafe(const PropertySpec&, const PropertyValue&) {}

std::optional<std::string> unsafeCharacter(std::string_view) { return std::nullopt; }

}  // namespace platform::web_server
