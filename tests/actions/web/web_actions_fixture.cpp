#include "tests/actions/web/web_actions_fixture.h"

#include "platform/web_server/web_server.h"

namespace webtest {

void WebActionRunner::read(const std::function<void(const platform::web_server::MetabaseStore::View&)>& reader) const {
    const platform::web_server::MetabaseStore store(platform::web_server::MetabaseStore::defaultPath(), {});
    store.read(reader);
}

std::vector<int> WebActionRunner::sites() const {
    std::vector<int> numbers;
    read([&](const auto& view) { numbers = view.siteNumbers(); });
    return numbers;
}

std::optional<SiteState> WebActionRunner::state(int site) const {
    std::optional<SiteState> result;
    read([&](const auto& view) { result = view.state(site); });
    return result;
}

std::optional<PropertyValue> WebActionRunner::own(const std::string& path, const std::string& name) const {
    std::optional<PropertyValue> value;
    read([&](const auto& view) { value = view.ownValue(path, name); });
    return value;
}

bool WebActionRunner::exists(const std::string& path) const {
    bool found = false;
    read([&](const auto& view) { found = view.exists(path); });
    return found;
}

Strings WebActionRunner::folders(int site) const {
    Strings result;
    read([&](const auto& view) { result = view.folders(site); });
    return result;
}

std::vector<std::pair<std::string, bool>> WebActionRunner::extensions() const {
    std::vector<std::pair<std::string, bool>> result;
    read([&](const auto& view) { result = view.serviceExtensions(); });
    return result;
}

std::string WebActionRunner::property(int site, const std::optional<std::string>& folder, const std::string& name) {
    run("Get IIS Property", {folder ? "FALSE" : "TRUE", "", std::to_string(site), folder.value_or(""), name, "RESULT"});
    return get("RESULT");
}

}  // namespace webtest
