#include "tools/kelpack/native_files.h"

#include "platform/file_utils.h"
#include "platform/windows_path.h"

namespace kelpack {

std::string readNativeFile(const std::filesystem::path& path) {
    return platform::readFile(platform::toWindowsPath(path.string()));
}

void writeNativeFile(const std::filesystem::path& path, std::string_view bytes) {
    platform::writeFile(platform::toWindowsPath(path.string()), bytes);
}

}  // namespace kelpack
