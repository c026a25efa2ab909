#include "platform/web_server/metabase_types.h"

#include <algorithm>
#include <charconv>

#include "platform/ascii_text.h"

namespace platform::web_server {

std::string sitePath(int site) { return std::string(servicePath) + "/" + std::to_string(site); }

std::string folderPath(int site, std::string_view folder) {
    std::string path = sitePath(site) + "/Root";
    if (!folder.empty()) path += "/" + std::string(folder);
    return path;
}

std::optional<std::string> normalisedFolderPath(std::string_view folder) {
    const auto first = folder.find_first_not_of('/');
    if (first == std::string_view::npos) return std::string();
    folder = folder.substr(first, folder.find_last_not_of('/') - first + 1);
    for (std::size_t start = 0; start <= folder.size();) {
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        const std::string_view part = folder.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        start = end + 1;
    }
    return std::string(folder);
}

std::optional<int> siteNumberOf(std::string_view sitePath) {
    const std::string_view prefix = servicePath;
    if (sitePath.size() <= prefix.size() + 1 || sitePath[prefix.size()] != '/' ||
        !equalsIgnoringCase(sitePath.substr(0, prefix.size()), prefix))
        return std::nullopt;
    std::string_view digits = sitePath.substr(prefix.size() + 1);
    int number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

}  // namespace platform::web_server
