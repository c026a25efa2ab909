#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/web_server/metabase_store.h"
#include "platform/web_server/nginx_adapter.h"
#include "platform/web_server/server_location.h"

// The web server the actions and kelweb use: its metabase and the server configuration kept in
// step with it.
namespace platform::web_server {

class WebServer {
public:
    // Nothing when no web server is found. Keeps the installation record in step once per process.
    static std::unique_ptr<WebServer> open();
    // A store and an adapter of the caller's own (tests).
    WebServer(ServerSetup setup, std::unique_ptr<ServerAdapter> adapter, std::string storePath);
    ~WebServer();

    const ServerSetup& setup() const { return setup_; }
    void read(const std::function<void(const MetabaseStore::View&)>& reader) const;
    // Runs `edit` in one writer transaction, then renders the started sites, validates and reloads.
    // An exception of `edit` or a rejection rolls back the metabase and the files; ChangeRefused and
    // MetabaseError reach the caller.
    void commit(const std::function<void(MetabaseStore::Change&)>& edit);
    // Renders the started sites, validates and reloads even when no file changes, so that a server
    // that missed a reload or was edited by hand gets the metabase's configuration again.
    void apply();

private:
    void commit(const std::function<void(MetabaseStore::Change&)>& edit, bool evenUnchanged);

    ServerSetup setup_;
    std::unique_ptr<ServerAdapter> adapter_;
    std::unique_ptr<MetabaseStore> store_;
    std::mutex commitMutex_;
};

// HKLM\SOFTWARE\Microsoft\InetStp as the present server asks (version, web root, our marker), or our
// values removed when there is none; a key someone else wrote is left alone; failures are ignored.
void synchroniseInstallationRecord(const std::optional<ServerSetup>& setup);
// The same, once for each server and machine store in this process.
void synchroniseInstallationRecordOnce(const std::optional<ServerSetup>& setup);

}  // namespace platform::web_server
