#include "platform/file_copy.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/unique_file.h"
#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace platform {

bool copyFile(std::string_view sourceWindowsPath, std::string_view targetWindowsPath) {
    const std::optional<std::string> source = toNativePath(sourceWindowsPath);
    const std::optional<std::string> target = toNativePath(targetWindowsPath);
    if (!source || !target || source->empty() || target->empty()) return false;
    std::error_code error;
    if (!fs::is_regular_file(*source, error)) return false;
    if (fs::exists(*target, error) && fs::equivalent(*source, *target, error)) return true;

    std::string partial;
    try {
        partial = createUniqueFile(folderOf(targetWindowsPath), "~kel", ".tmp");
    } catch (const PlatformError&) {
        return false;
    }
    const std::optional<std::string> nativePartial = toNativePath(partial);
    if (nativePartial && fs::copy_file(*source, *nativePartial, fs::copy_options::overwrite_existing, error)) {
        fs::rename(*nativePartial, *target, error);
        if (!error) return true;
    }
    deleteFile(partial);
    return false;
}

}  // namespace platform
