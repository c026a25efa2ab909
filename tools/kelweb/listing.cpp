#include "tools/kelweb/listing.h"

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/web_server/metabase_schema.h"

namespace kelweb {

using namespace platform::web_server;

namespace {

std::string stateName(std::optional<SiteState> state) {
    if (!state) return "unknown";
    switch (*state) {
    case SiteState::Started: return "started";
    case SiteState::Stopped: return "stopped";
    case SiteState::Paused: return "paused";
    }
    return "unknown";
}

const char* typeName(const PropertyValue& value) {
    constexpr const char* names[] = {"String", "Integer", "Boolean", "StringList", "MimeList"};
    return names[value.index()];
}

// A value after "name type ": single values on the line, list elements one a line below it.
void printValue(const PropertyValue& value, std::ostream& out, std::string_view source) {
    if (const auto* text = std::get_if<std::string>(&value)) out << '"' << *text << "\" " << source << '\n';
    if (const auto* number = std::get_if<std::int32_t>(&value)) out << *number << ' ' << source << '\n';
    if (const auto* flag = std::get_if<bool>(&value)) out << (*flag ? "True" : "False") << ' ' << source << '\n';
    if (const auto* list = std::get_if<std::vector<std::string>>(&value)) {
        out << source << '\n';
        for (std::size_t i = 0; i < list->size(); ++i) out << "  [" << i << "] " << (*list)[i] << '\n';
    }
    if (const auto* map = std::get_if<std::vector<MimeEntry>>(&value)) {
        out << source << '\n';
        for (std::size_t i = 0; i < map->size(); ++i)
            out << "  [" << i << "] " << (*map)[i].extension << '=' << (*map)[i].type << '\n';
    }
}

// The object and its ancestors, nearest first: "w3svc/3/Root/a", "w3svc/3/Root", "w3svc/3", "w3svc".
std::vector<std::string> pathChain(std::string_view path) {
    std::vector<std::string> chain{std::string(path)};
    for (auto slash = path.rfind('/'); slash != std::string_view::npos; slash = path.rfind('/')) {
        path = path.substr(0, slash);
        chain.emplace_back(path);
    }
    return chain;
}

}  // namespace

void listSites(const MetabaseStore::View& view, std::ostream& out) {
    for (const int site : view.siteNumbers()) {
        const std::string path = sitePath(site);
        const auto comment = view.ownValue(path, "ServerComment");
        const auto bindings = view.ownValue(path, "ServerBindings");
        out << site << '\t' << stateName(view.state(site)) << "\t\""
            << (comment ? std::get<std::string>(*comment) : std::string()) << '"';
        if (bindings)
            for (const std::string& binding : std::get<std::vector<std::string>>(*bindings)) out << '\t' << binding;
        out << '\n';
    }
}

void showObject(const MetabaseStore::View& view, std::string_view path, std::ostream& out) {
    const auto objectClass = view.classOf(path);
    if (!objectClass) throw NotFound("No object " + std::string(path) + " in the metabase");
    out << path << '\n';
    for (const char* computed : {"Class", "Name", "Status"}) {
        const PropertySpec* spec = findProperty(computed);
        if (!spec || !validFor(*spec, *objectClass)) continue;
        const PropertyValue value = effectiveValue(view, path, computed);
        out << spec->name << ' ' << typeName(value) << ' ';
        printValue(value, out, "(computed)");
    }
    std::set<std::string> shown;
    for (const std::string& holder : pathChain(path)) {
        for (const std::string& name : view.ownNames(holder)) {
            const PropertySpec* spec = findProperty(name);
            if (!spec || !validFor(*spec, *objectClass) || !shown.insert(platform::asciiLowerCase(name)).second)
                continue;
            const auto value = view.ownValue(holder, name);
            if (!value) continue;
            out << spec->name << ' ' << typeName(*value) << ' ';
            printValue(*value, out, holder == path ? "(own)" : "(inherited from " + holder + ")");
        }
    }
    if (*objectClass == ObjectClass::WebService)
        for (const auto& [name, enabled] : view.serviceExtensions())
            out << "extension " << name << ' ' << (enabled ? "enabled" : "disabled") << '\n';
}

}  // namespace kelweb
