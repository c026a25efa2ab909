#include "platform/web_server/nginx_adapter.h"

namespace platform::web_server {

std::unique_ptr<ServerAdapter> makeNginxAdapter(const ServerSetup&) {
    throw MetabaseError("the nginx adapter is not built yet");
}

std::map<int, std::string> renderStartedSites(const MetabaseStore::View&, const ServerSetup&) { return {}; }

}  // namespace platform::web_server
