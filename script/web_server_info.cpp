#include "script/web_server_info.h"

#include <exception>

#include "platform/registry/registry.h"
#include "platform/web_server/server_location.h"
#include "platform/web_server/web_server.h"
#include "script/executor/script_error.h"
#include "script/web_server_operations.h"

namespace script {
namespace {

using platform::registry::Hive;

constexpr std::string_view installationKey = "SOFTWARE\\Microsoft\\InetStp";

// A DWORD value of the installation record; ScriptError when the key lacks it.
unsigned versionPart(std::string_view valueName) {
    const auto value = platform::registry::readValue(Hive::LocalMachine, installationKey, valueName);
    if (!value || value->type != platform::registry::ValueType::DWord)
        throw ScriptError("The web server key HKEY_LOCAL_MACHINE\\" + std::string(installationKey) + " has no " +
                          std::string(valueName) + " value");
    return value->asDWord();
}

// The web server found on this machine, described by its installation record (kept in step with the
// server before it is read) and by its metabase.
class InstalledWebServer final : public WebServerInfo {
public:
    std::optional<std::pair<unsigned, unsigned>> version() const override {
        synchroniseWebServerRecord();
        bool installed = false;
        try {
            installed = platform::registry::keyExists(Hive::LocalMachine, installationKey);
        } catch (const platform::PlatformError&) {
            return std::nullopt;
        }
        if (!installed) return std::nullopt;
        return std::pair{versionPart("MajorVersion"), versionPart("MinorVersion")};
    }
    std::string anonymousUserName() const override { return script::anonymousUserName(); }
};

std::shared_ptr<const WebServerInfo>& installedInfo() {
    static std::shared_ptr<const WebServerInfo> info = std::make_shared<InstalledWebServer>();
    return info;
}

}  // namespace

const WebServerInfo& webServerInfo() { return *installedInfo(); }

void setWebServerInfo(std::shared_ptr<const WebServerInfo> info) {
    installedInfo() = info ? std::move(info) : std::make_shared<InstalledWebServer>();
}

void synchroniseWebServerRecord() {
    try {
        platform::web_server::synchroniseInstallationRecordOnce(platform::web_server::locateWebServer());
    } catch (const std::exception&) {
        // The record is a courtesy to readers of the registry; the server works without it.
    }
}

}  // namespace script
