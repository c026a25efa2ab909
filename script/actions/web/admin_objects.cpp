#include "script/actions/web/admin_objects.h"

#include "platform/web_server/web_server.h"

namespace script::web {

AdminObject::AdminObject(std::shared_ptr<platform::web_server::WebServer> server, std::string path, bool created)
    : server_(std::move(server)), path_(std::move(path)), created_(created) {}

std::optional<WebService> WebService::connect() { return std::nullopt; }

WebService::WebService(std::shared_ptr<platform::web_server::WebServer> server) : server_(std::move(server)) {}

}  // namespace script::web
