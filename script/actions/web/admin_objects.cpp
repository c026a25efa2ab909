#include "script/actions/web/admin_objects.h"

#include <algorithm>
#include <variant>

#include "platform/ascii_text.h"
#include "platform/web_server/metabase_schema.h"
#include "platform/web_server/web_server.h"
#include "script/executor/action_context.h"
#include "script/web_server_operations.h"

namespace script::web {

using namespace platform::web_server;

namespace {

// The class an object path names: "w3svc", "w3svc/<n>", "w3svc/<n>/Root[/...]".
ObjectClass classOfPath(std::string_view path) {
    const auto slashes = std::count(path.begin(), path.end(), '/');
    if (slashes == 0) return ObjectClass::WebService;
    return slashes == 1 ? ObjectClass::WebServer : ObjectClass::WebVirtualDir;
}

bool sameTypeAs(PropertyType type, const PropertyValue& value) {
    switch (type) {
    case PropertyType::String: return std::holds_alternative<std::string>(value);
    case PropertyType::Integer: return std::holds_alternative<std::int32_t>(value);
    case PropertyType::Boolean: return std::holds_alternative<bool>(value);
    case PropertyType::StringList: return std::holds_alternative<std::vector<std::string>>(value);
    case PropertyType::MimeList: return std::holds_alternative<std::vector<MimeEntry>>(value);
    }
    return false;
}

// The schema's entry for a property this class carries; NotFound otherwise.
const PropertySpec& propertyOf(std::string_view name, ObjectClass objectClass) {
    const PropertySpec* spec = findProperty(name);
    if (!spec || !validFor(*spec, objectClass))
        throw NotFound("The object has no property \"" + std::string(name) + "\"");
    return *spec;
}

}  // namespace

AdminObject::AdminObject(std::shared_ptr<WebServer> server, std::string path, bool created)
    : server_(std::move(server)), path_(std::move(path)), class_(classOfPath(path_)), created_(created) {}

void AdminObject::put(std::string_view name, PropertyValue value) {
    const PropertySpec& spec = propertyOf(name, class_);
    const std::string shownName(spec.name);
    if (spec.readOnly) throw ChangeRefused("The property " + shownName + " cannot be written");
    if (!sameTypeAs(spec.type, value)) throw ChangeRefused("The value has the wrong type for " + shownName);
    if (spec.reachesServerFile) checkServerSafe(spec, value);
    keepPending(shownName, std::move(value));
}

void AdminObject::keepPending(const std::string& name, PropertyValue value) {
    const auto same = [&](const auto& entry) { return entry.first == name; };
    if (auto existing = std::find_if(pending_.begin(), pending_.end(), same); existing != pending_.end())
        existing->second = std::move(value);
    else
        pending_.emplace_back(name, std::move(value));
}

void AdminObject::putText(std::string_view name, std::string_view text) {
    put(name, fromAutomationText(propertyOf(name, class_).type, text));
}

PropertyValue AdminObject::get(std::string_view name) const {
    const PropertySpec& spec = propertyOf(name, class_);
    for (const auto& [pendingName, value] : pending_)
        if (pendingName == spec.name) return value;
    PropertyValue value;
    server_->read([&](const MetabaseStore::View& view) { value = effectiveValue(view, path_, name); });
    return value;
}

void AdminObject::setInfo() {
    server_->commit([&](MetabaseStore::Change& change) {
        if (created_) change.createObject(path_, class_);  // a new site is stopped
        for (const auto& [name, value] : pending_) change.setValue(path_, name, value);
    });
    created_ = false;
    pending_.clear();
}

void AdminObject::appCreate2(int isolation) {
    put("AppIsolated", std::int32_t{isolation});
    // The application's metabase path, as the server names it: /LM/W3SVC/<n>/Root[/<path>].
    keepPending("AppRoot", "/LM/W3SVC" + path_.substr(servicePath.size()));
}

std::optional<WebService> WebService::connect() {
    std::shared_ptr<WebServer> server = WebServer::open();
    if (!server) return std::nullopt;
    return WebService(std::move(server));
}

WebService::WebService(std::shared_ptr<WebServer> server) : server_(std::move(server)) {}

std::optional<AdminObject> WebService::site(int number) {
    if (number < 1) return std::nullopt;
    bool found = false;
    server_->read([&](const MetabaseStore::View& view) {
        found = view.classOf(sitePath(number)) == ObjectClass::WebServer;
    });
    if (!found) return std::nullopt;
    return AdminObject(server_, sitePath(number), false);
}

AdminObject WebService::createSite(int number) {
    if (number < 1) throw NotFound("Sites are numbered from 1; there is no site " + std::to_string(number));
    return AdminObject(server_, sitePath(number), true);
}

void WebService::deleteSite(int number) {
    server_->commit([&](MetabaseStore::Change& change) { change.deleteSubtree(sitePath(number)); });
}

std::optional<AdminObject> WebService::folder(int site, std::string_view folder) {
    const auto normalised = normalisedFolderPath(folder);
    if (!normalised) return std::nullopt;
    const std::string path = folderPath(site, *normalised);
    bool found = false;
    server_->read([&](const MetabaseStore::View& view) { found = view.exists(path); });
    if (!found) return std::nullopt;
    return AdminObject(server_, path, false);
}

AdminObject WebService::createFolder(int site, std::string_view folder) {
    if (const auto unsafe = unsafeCharacter(folder))
        throw ChangeRefused("The folder path \"" + std::string(folder) + "\" contains " + *unsafe);
    const auto normalised = normalisedFolderPath(folder);
    if (!normalised)
        throw ChangeRefused("The folder path \"" + std::string(folder) + "\" has an empty, \".\" or \"..\" part");
    return AdminObject(server_, folderPath(site, *normalised), true);
}

void WebService::deleteFolder(int site, std::string_view folder) {
    const auto normalised = normalisedFolderPath(folder);
    if (!normalised) throw NotFound("There is no folder \"" + std::string(folder) + "\"");
    server_->commit([&](MetabaseStore::Change& change) { change.deleteSubtree(folderPath(site, *normalised)); });
}

void WebService::enableServiceExtension(std::string_view name) {
    pendingExtensions_.emplace_back(name, ExtensionKind::WebServiceExtension);
}

void WebService::enableExtensionFile(std::string_view name) {
    pendingExtensions_.emplace_back(name, ExtensionKind::ExtensionFile);
}

void WebService::setInfo() {
    server_->commit([&](MetabaseStore::Change& change) {
        for (const auto& [name, kind] : pendingExtensions_) change.setExtension(name, kind, true);
    });
    pendingExtensions_.clear();
}

std::optional<SiteState> WebService::status(int site) {
    std::optional<SiteState> state;
    server_->read([&](const MetabaseStore::View& view) { state = view.state(site); });
    return state;
}

void WebService::start(int site) {
    server_->commit([&](MetabaseStore::Change& change) { change.setState(site, SiteState::Started); });
}

void WebService::stop(int site) {
    server_->commit([&](MetabaseStore::Change& change) { change.setState(site, SiteState::Stopped); });
}

void WebService::pause(int site) {
    server_->commit([&](MetabaseStore::Change& change) {
        if (change.state(site) != SiteState::Started) throw ChangeRefused("Only a started site can be paused");
        change.setState(site, SiteState::Paused);
    });
}

void WebService::resume(int site) {
    server_->commit([&](MetabaseStore::Change& change) {
        const auto state = change.state(site);
        if (state != SiteState::Paused && state != SiteState::Started)
            throw ChangeRefused("Only a started or paused site can be continued");
        change.setState(site, SiteState::Started);
    });
}

std::vector<int> WebService::sites() {
    std::vector<int> numbers;
    server_->read([&](const MetabaseStore::View& view) { numbers = view.siteNumbers(); });
    return numbers;
}

int WebService::firstFreeSiteNumber() { return script::firstFreeSiteNumber(*server_); }

std::optional<std::string> automationText(const PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    if (const auto* flag = std::get_if<bool>(&value)) return std::string(*flag ? "True" : "False");
    return std::nullopt;
}

PropertyValue fromAutomationText(PropertyType type, std::string_view text) {
    switch (type) {
    case PropertyType::String: return std::string(text);
    case PropertyType::StringList: return std::vector<std::string>{std::string(text)};
    case PropertyType::Integer:
        if (const auto number = textToInteger(text)) return *number;
        break;
    case PropertyType::Boolean:
        if (platform::equalsIgnoringCase(text, "True")) return true;
        if (platform::equalsIgnoringCase(text, "False")) return false;
        if (const auto number = textToInteger(text)) return *number != 0;
        break;
    case PropertyType::MimeList: break;
    }
    throw ChangeRefused("The text \"" + std::string(text) + "\" cannot be converted to the property's type");
}

}  // namespace script::web
