#include "platform/web_server/server_location.h"

namespace platform::web_server {

std::optional<ServerSetup> locateWebServer() { return std::nullopt; }

std::string workerAccountOf(const std::string&) { return "www-data"; }

}  // namespace platform::web_server
