#include "platform/web_server/metabase_schema.h"

#include <array>

#include "platform/ascii_text.h"

namespace platform::web_server {
namespace {

using Type = PropertyType;
using Strings = std::vector<std::string>;

constexpr unsigned service = classBit(ObjectClass::WebService);
constexpr unsigned site = classBit(ObjectClass::WebServer);
constexpr unsigned folder = classBit(ObjectClass::WebVirtualDir);
constexpr unsigned everyClass = service | site | folder;

struct Flags {
    bool readOnly = false;
    bool reachesServerFile = false;
};
constexpr Flags stored{};
constexpr Flags rendered{false, true};
constexpr Flags readOnly{true, false};

PropertySpec property(std::string_view name, Type type, unsigned classes, Flags flags,
                      std::optional<PropertyValue> defaultValue = std::nullopt) {
    return {name, type, classes, flags.readOnly, flags.reachesServerFile, std::move(defaultValue)};
}

// Class, Name and Status are computed from the object; AppRoot is written with the application.
// The service's AnonymousUserName is written when the store is created (the account the server's
// workers run as), so it has no default here.
const std::vector<PropertySpec>& properties() {
    static const std::vector<PropertySpec> table = {
        property("ServerComment", Type::String, site, stored, std::string()),
        property("ServerBindings", Type::StringList, site, rendered, Strings{}),
        property("SecureBindings", Type::StringList, site, rendered, Strings{}),
        property("ConnectionTimeout", Type::Integer, service | site, rendered, std::int32_t{120}),
        property("AllowKeepAlive", Type::Boolean, service | site, rendered, true),
        property("LogType", Type::Integer, service | site, rendered, std::int32_t{1}),
        property("DontLog", Type::Boolean, everyClass, rendered, false),
        property("MaxConnections", Type::Integer, service | site, rendered, std::int32_t{-1}),
        property("ServerSize", Type::Integer, service | site, stored, std::int32_t{1}),
        property("Path", Type::String, folder, rendered, std::string()),
        property("AccessSource", Type::Boolean, everyClass, stored, false),
        property("AccessRead", Type::Boolean, everyClass, rendered, true),
        property("AccessWrite", Type::Boolean, everyClass, stored, false),
        property("AccessScript", Type::Boolean, everyClass, stored, true),
        property("AccessExecute", Type::Boolean, everyClass, stored, false),
        property("ContentIndexed", Type::Boolean, everyClass, stored, false),
        property("EnableDirBrowsing", Type::Boolean, everyClass, rendered, false),
        property("AppFriendlyName", Type::String, folder, stored, std::string()),
        property("AppIsolated", Type::Integer, folder, stored),
        property("AppRoot", Type::String, folder, readOnly),
        property("EnableDefaultDoc", Type::Boolean, everyClass, rendered, true),
        property("DefaultDoc", Type::String, everyClass, rendered,
                 std::string("Default.htm,Default.asp,index.htm,index.html")),
        property("EnableDocFooter", Type::Boolean, everyClass, stored, false),
        property("DefaultDocFooter", Type::String, everyClass, stored, std::string()),
        property("AuthAnonymous", Type::Boolean, everyClass, rendered, true),
        property("AuthNTLM", Type::Boolean, everyClass, stored, false),
        property("AuthBasic", Type::Boolean, everyClass, rendered, false),
        property("PasswordFile", Type::String, everyClass, rendered, std::string()),
        property("MimeMap", Type::MimeList, everyClass, rendered, std::vector<MimeEntry>{}),
        property("AnonymousUserName", Type::String, everyClass, stored),
        property("Class", Type::String, everyClass, readOnly),
        property("Name", Type::String, everyClass, readOnly),
        property("Status", Type::Integer, site, readOnly),
    };
    return table;
}

std::string_view className(ObjectClass objectClass) {
    switch (objectClass) {
        case ObjectClass::WebService: return "IIsWebService";
        case ObjectClass::WebServer: return "IIsWebServer";
        case ObjectClass::WebVirtualDir: return "IIsWebVirtualDir";
    }
    return "";
}

// "w3svc/3/Root/a" -> "w3svc/3/Root"; nothing for the service.
std::optional<std::string_view> parentPath(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return path.substr(0, slash);
}

std::string_view lastPart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<PropertyValue> computedValue(const MetabaseStore::View& view, std::string_view path,
                                           ObjectClass objectClass, const PropertySpec& spec) {
    if (spec.name == "Class") return std::string(className(objectClass));
    if (spec.name == "Name")
        return objectClass == ObjectClass::WebService ? std::string(servicePath) : std::string(lastPart(path));
    if (spec.name == "Status")
        if (auto number = siteNumberOf(path))
            if (auto state = view.state(*number)) return static_cast<std::int32_t>(*state);
    return std::nullopt;
}

}  // namespace

const PropertySpec* findProperty(std::string_view name) {
    for (const PropertySpec& spec : properties())
        if (equalsIgnoringCase(spec.name, name)) return &spec;
    return nullptr;
}

bool validFor(const PropertySpec& spec, ObjectClass objectClass) { return (spec.classes & classBit(objectClass)) != 0; }

PropertyValue effectiveValue(const MetabaseStore::View& view, std::string_view path, std::string_view name) {
    const PropertySpec* spec = findProperty(name);
    if (!spec) throw NotFound("no web server property " + std::string(name));
    std::optional<ObjectClass> objectClass = view.classOf(path);
    if (!objectClass) throw NotFound("no web server object " + std::string(path));
    if (!validFor(*spec, *objectClass))
        throw NotFound(std::string(spec->name) + " is not a property of " + std::string(className(*objectClass)));

    if (spec->name == "Class" || spec->name == "Name" || spec->name == "Status") {
        if (auto value = computedValue(view, path, *objectClass, *spec)) return *value;
        throw NotFound("no " + std::string(spec->name) + " of " + std::string(path));
    }
    // The object's own value, else the nearest ancestor's: folder, parent folders, Root, site, service.
    for (std::optional<std::string_view> object = path; object; object = parentPath(*object))
        if (auto value = view.ownValue(*object, spec->name)) return *value;
    if (spec->defaultValue) return *spec->defaultValue;
    throw NotFound(std::string(path) + " has no " + std::string(spec->name));
}

}  // namespace platform::web_server
