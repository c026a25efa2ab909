#include "platform/web_server/metabase_store.h"

namespace platform::web_server {

struct MetabaseStore::Connection {};

std::string MetabaseStore::defaultPath() { throw MetabaseError("the metabase store is not built yet"); }

MetabaseStore::MetabaseStore(std::string nativePath, std::string workerAccount)
    : path_(std::move(nativePath)), workerAccount_(std::move(workerAccount)) {}

MetabaseStore::~MetabaseStore() = default;

void MetabaseStore::read(const std::function<void(const View&)>&) const {
    throw MetabaseError("the metabase store is not built yet");
}

std::unique_ptr<MetabaseStore::Change> MetabaseStore::change() {
    throw MetabaseError("the metabase store is not built yet");
}

}  // namespace platform::web_server
