#include "script/web_server_info.h"

namespace script {
namespace {

class NoWebServer final : public WebServerInfo {
public:
    std::optional<std::pair<unsigned, unsigned>> version() const override { return std::nullopt; }
    std::string anonymousUserName() const override { return {}; }
};

std::shared_ptr<const WebServerInfo>& installedInfo() {
    static std::shared_ptr<const WebServerInfo> info = std::make_shared<NoWebServer>();
    return info;
}

}  // namespace

const WebServerInfo& webServerInfo() { return *installedInfo(); }

void setWebServerInfo(std::shared_ptr<const WebServerInfo> info) {
    installedInfo() = info ? std::move(info) : std::make_shared<NoWebServer>();
}

}  // namespace script
