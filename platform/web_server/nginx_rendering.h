#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/web_server/metabase_store.h"

// The nginx server file of one started site, rendered from the effective values of its objects.
namespace platform::web_server {

struct FolderConfiguration {
    std::string urlPath;     // "/" or "/a/b/"
    std::string nativePath;  // "" when the Windows path maps nowhere: the folder answers 404
    bool read = true, browse = false, log = true, enableDefaultDoc = true, anonymous = true, basic = false;
    std::vector<std::string> defaultDocs;
    std::string passwordFile;  // native
    std::vector<MimeEntry> mime;
};

struct SiteConfiguration {
    int number = 0;
    std::vector<std::string> bindings, secureBindings;
    int connectionTimeout = 120;
    bool keepAlive = true;
    bool log = true;
    int maxConnections = -1;
    std::vector<FolderConfiguration> folders;  // Root first, then by path
};

// Nothing for a site numbered below 1, one that is not started or one that has no binding with a port. ChangeRefused when a value
// that reaches the file is unsafe.
std::optional<SiteConfiguration> siteConfiguration(const MetabaseStore::View& view, int site);

using MimeTypes = std::vector<std::pair<std::string, std::vector<std::string>>>;  // type -> extensions
// An nginx "types { ... }" file; empty when it cannot be read.
MimeTypes readMimeTypes(const std::string& nativeFile);

// The site's bindings as the server tells sites apart, (listen address, host header in lower
// case), each with the first binding text that gives it.
std::map<std::pair<std::string, std::string>, std::string> servedBindings(const SiteConfiguration& site);
// The listen addresses a rendered site file names ("8080", "127.0.0.1:81", "[::1]:82").
std::set<std::string> listenAddresses(const std::string& siteFile);
std::string renderSite(const SiteConfiguration& site, const MimeTypes& base);
std::string siteFileName(int site);  // "corvanta-site-3.conf"

}  // namespace platform::web_server
