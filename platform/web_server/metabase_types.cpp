#include "platform/web_server/metabase_types.h"

namespace platform::web_server {

std::string sitePath(int site) { return std::string(servicePath) + "/" + std::to_string(site); }

std::string folderPath(int site, std::string_view folder) {
    std::string path = sitePath(site) + "/Root";
    if (!folder.empty()) path += "/" + std::string(folder);
    return path;
}

}  // namespace platform::web_server
