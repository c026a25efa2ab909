#include "platform/web_server/web_server.h"

#include <algorithm>
#include <mutex>

#include "platform/registry/registry.h"

namespace platform::web_server {
namespace {

using registry::Hive;
using registry::Value;

constexpr const char* installationKey = "SOFTWARE\\Microsoft\\InetStp";
// The value that says the key is ours (the server program), so that without a server we remove
// only what we wrote.
constexpr const char* markerName = "CorvantaServerProgram";

// The behaviour level the actions offer: web service extensions and application creation with a
// protection level are those of version 6.0.
std::vector<std::pair<std::string, Value>> installationValues(const ServerSetup& setup) {
    return {{"MajorVersion", Value::dword(6)},
            {"MinorVersion", Value::dword(0)},
            {"PathWWWRoot", Value::string(setup.webRootWindows)},
            {"SetupString", Value::string("Corvanta web server adapter (nginx)")},
            {markerName, Value::string(setup.program)}};
}

bool sameValue(const std::optional<Value>& stored, const Value& wanted) {
    return stored && stored->type == wanted.type && stored->data == wanted.data;
}

}  // namespace

std::unique_ptr<WebServer> WebServer::open() {
    auto setup = locateWebServer();
    synchroniseInstallationRecordOnce(setup);
    if (!setup) return nullptr;
    auto adapter = makeNginxAdapter(*setup);
    return std::make_unique<WebServer>(std::move(*setup), std::move(adapter), MetabaseStore::defaultPath());
}

WebServer::WebServer(ServerSetup setup, std::unique_ptr<ServerAdapter> adapter, std::string storePath)
    : setup_(std::move(setup)),
      adapter_(std::move(adapter)),
      store_(std::make_unique<MetabaseStore>(std::move(storePath), setup_.workerAccount)) {}

WebServer::~WebServer() = default;

void WebServer::read(const std::function<void(const MetabaseStore::View&)>& reader) const { store_->read(reader); }

void WebServer::commit(const std::function<void(MetabaseStore::Change&)>& edit) { commit(edit, false); }

void WebServer::apply() { commit([](MetabaseStore::Change&) {}, true); }

void WebServer::commit(const std::function<void(MetabaseStore::Change&)>& edit, bool evenUnchanged) {
    const std::lock_guard lock(commitMutex_);
    // The writer transaction holds the store's lock until the server has reloaded, so two writers
    // (threads or processes) never interleave their renderings.
    const auto change = store_->change();
    edit(*change);
    // Rendering refuses an unsafe value before any file is touched.
    const auto files = renderStartedSites(*change, setup_);
    bool reloading = false;
    try {
        reloading = adapter_->writeSiteFiles(files) || evenUnchanged;
        if (reloading) {
            const auto outcome = adapter_->validate();
            if (!outcome.accepted)
                throw ChangeRefused("The web server " + setup_.program + " rejected the configuration " +
                                    setup_.configFile + ":\n" + outcome.message);
        }
    } catch (...) {
        adapter_->restoreSiteFiles();
        throw;  // the change rolls back as it goes
    }
    if (!reloading) {
        change->commit();
        return;
    }
    adapter_->reload();
    try {
        change->commit();
    } catch (...) {
        adapter_->restoreSiteFiles();
        adapter_->reload();
        throw;
    }
}

void synchroniseInstallationRecord(const std::optional<ServerSetup>& setup) {
    try {
        if (setup) {
            const auto values = installationValues(*setup);
            const bool current = std::all_of(values.begin(), values.end(), [](const auto& entry) {
                return sameValue(registry::readValue(Hive::LocalMachine, installationKey, entry.first), entry.second);
            });
            if (current) return;
            registry::Transaction transaction(Hive::LocalMachine);
            for (const auto& [name, value] : values) registry::writeValue(Hive::LocalMachine, installationKey, name, value);
            transaction.commit();
            return;
        }
        if (!registry::readValue(Hive::LocalMachine, installationKey, markerName)) return;
        registry::Transaction transaction(Hive::LocalMachine);
        for (const auto& [name, value] : installationValues(ServerSetup{}))
            if (registry::readValue(Hive::LocalMachine, installationKey, name))
                registry::deleteValue(Hive::LocalMachine, installationKey, name);
        if (registry::valueNames(Hive::LocalMachine, installationKey).empty() &&
            registry::subkeyNames(Hive::LocalMachine, installationKey).empty())
            registry::deleteKey(Hive::LocalMachine, installationKey);
        transaction.commit();
    } catch (const PlatformError&) {
        // A machine store this process may not write keeps the record as it is.
    }
}

void synchroniseInstallationRecordOnce(const std::optional<ServerSetup>& setup) {
    static std::mutex mutex;
    static std::optional<std::string> done;
    std::string key = registry::machineStorePath() + "\n";
    if (setup) key += setup->program + "\n" + setup->webRootWindows;
    const std::lock_guard lock(mutex);
    if (done == key) return;
    synchroniseInstallationRecord(setup);
    done = key;
}

}  // namespace platform::web_server
