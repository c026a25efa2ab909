#include "script/executor/maintenance_cache.h"

#include <algorithm>

#include "platform/file_utils.h"
#include "script/actions/components/component_model.h"
#include "script/executor/predefined_variables.h"

namespace script {
namespace {

// The entries of a condition list file, one per line ended by CR LF. Files of earlier versions
// could hold a lone CR or LF inside a value: it belongs to that value and is encoded like any line
// break, so every later name and value stays in its place.
std::vector<std::string> conditionEntries(std::string_view text) {
    constexpr std::string_view lineEnd = "\r\n";
    std::vector<std::string> entries;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(lineEnd, start), text.size());
        entries.push_back(encodeLineBreaks(text.substr(start, end - start)));
        start = end + lineEnd.size();
    }
    return entries;
}

}  // namespace

void loadMaintenanceCache(const std::string& cacheName, const std::string& packageBaseName, VariableStore& variables,
                          std::vector<std::string>& conditionList) {
    const std::string perUserFolder = applicationDataFolder(false) + cacheName + "\\";
    const std::string folder = platform::fileExists(perUserFolder + packageBaseName + ".dat")
                                   ? perUserFolder
                                   : applicationDataFolder(true) + cacheName + "\\";
    components().loadMaintenanceSelection(folder + packageBaseName + ".dat", variables);
    const std::string conditionFile = folder + packageBaseName + ".par";
    if (platform::fileExists(conditionFile)) conditionList = conditionEntries(platform::readFile(conditionFile));
}

}  // namespace script
