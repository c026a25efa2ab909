/*
 * Looks up a product's uninstall program in the registry, and names the folder that holds a file.
 */
#include "script/executor/uninstall_entry.h"

namespace script {

std::string uninstallProgramPath(platform::registry::Hive hive, const std::string& title) {
    std::string path;
    try {
        const auto value = platform::registry::readValue(
            hive, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title, "UninstallString");
        if (value) path = value->asString();
    } catch (const platform::PlatformError&) {
        return {};
    }
    const auto firstQuote = path.find('"');
    if (firstQuote == std::string::npos) return path;
    path.erase(firstQuote, 1);
    const auto nextQuote = path.find('"', firstQuote);
    if (nextQuote != std::string::npos) path.erase(nextQuote);
    return path;
}

std::string holdingFolderName(const std::string& filePath) {
    const auto fileSeparator = filePath.rfind('\\');
    if (fileSeparator == std::string::npos) return {};
    const std::string folder = filePath.substr(0, fileSeparator);
    // The colon counts as a separator, so "C:\setup.exe" gives folder "C:" and then an empty name.
    const auto folderSeparator = folder.find_last_of("\\:");
    return folderSeparator == std::string::npos ? folder : folder.substr(folderSeparator + 1);
}

}  // namespace script
