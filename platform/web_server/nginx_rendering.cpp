#include "platform/web_server/nginx_rendering.h"

namespace platform::web_server {

std::optional<SiteConfiguration> siteConfiguration(const MetabaseStore::View&, int) { return std::nullopt; }

MimeTypes readMimeTypes(const std::string&) { return {}; }

std::string renderSite(const SiteConfiguration&, const MimeTypes&) { return {}; }

std::string siteFileName(int site) { return "corvanta-site-" + std::to_string(site) + ".conf"; }

}  // namespace platform::web_server
