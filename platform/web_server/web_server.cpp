#include "platform/web_server/web_server.h"

namespace platform::web_server {

std::unique_ptr<WebServer> WebServer::open() { return nullptr; }

WebServer::WebServer(ServerSetup setup, std::unique_ptr<ServerAdapter> adapter, std::string storePath)
    : setup_(std::move(setup)),
      adapter_(std::move(adapter)),
      store_(std::make_unique<MetabaseStore>(std::move(storePath), setup_.workerAccount)) {}

WebServer::~WebServer() = default;

void WebServer::read(const std::function<void(const MetabaseStore::View&)>& reader) const { store_->read(reader); }

void WebServer::commit(const std::function<void(MetabaseStore::Change&)>&) {
    throw MetabaseError("the web server commit is not built yet");
}

void synchroniseInstallationRecord(const std::optional<ServerSetup>&) {}

}  // namespace platform::web_server
