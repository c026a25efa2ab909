#include "script/web_server_operations.h"

#include <exception>
#include <variant>
#include <vector>

#include "platform/web_server/metabase_schema.h"
#include "platform/web_server/web_server.h"

namespace script {

using namespace platform::web_server;

int firstFreeSiteNumber(const WebServer& server) {
    std::vector<int> numbers;
    server.read([&](const MetabaseStore::View& view) { numbers = view.siteNumbers(); });
    int candidate = 1;
    for (const int number : numbers) {  // ascending
        if (number > candidate) break;
        if (number == candidate) ++candidate;
    }
    return candidate;
}

std::string anonymousUserName(WebServer& server) {
    const int site = firstFreeSiteNumber(server);
    const std::string path = sitePath(site);
    server.commit([&](MetabaseStore::Change& change) { change.createObject(path, ObjectClass::WebServer); });
    std::string name;
    try {
        server.read([&](const MetabaseStore::View& view) {
            name = std::get<std::string>(effectiveValue(view, path, "AnonymousUserName"));
        });
    } catch (const std::exception&) {
        name.clear();
    }
    server.commit([&](MetabaseStore::Change& change) { change.deleteSubtree(path); });
    return name;
}

std::string anonymousUserName() {
    try {
        const auto server = WebServer::open();
        return server ? anonymousUserName(*server) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace script
