#include "platform/file_copy.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace platform {

bool copyFile(std::string_view sourceWindowsPath, std::string_view targetWindowsPath) {
    const std::optional<std::string> source = toNativePath(sourceWindowsPath);
    const std::optional<std::string> target = toNativePath(targetWindowsPath);
    if (!source || !target || source->empty() || target->empty()) return false;
    std::error_code error;
    if (!fs::is_regular_file(*source, error)) return false;
    if (fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, error)) return true;
    if (fs::is_regular_file(*target, error)) fs::remove(*target, error);
    return false;
}

}  // namespace platform
