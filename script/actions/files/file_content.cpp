#include "script/actions/files/file_content.h"

#include "platform/file_utils.h"
#include "platform/platform_error.h"

namespace script {

std::optional<std::string> readFileContent(const std::string& windowsPath) {
    try {
        return platform::readFileRange(windowsPath, 0, platform::fileSize(windowsPath));
    } catch (const platform::PlatformError&) {
        return std::nullopt;
    }
}

}  // namespace script
