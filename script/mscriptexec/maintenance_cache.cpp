#include "script/mscriptexec/maintenance_cache.h"

#include "platform/file_utils.h"
#include "script/actions/components/component_model.h"
#include "script/mscriptexec/predefined_variables.h"

namespace script {
namespace {

// The lines of a text: CR LF, LF or a lone CR end a line; a final line break adds no empty line.
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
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
    if (platform::fileExists(conditionFile)) conditionList = textLines(platform::readFile(conditionFile));
}

}  // namespace script
