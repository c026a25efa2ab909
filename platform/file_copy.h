#pragma once
#include <string_view>

namespace platform {

// Copies a file's bytes to a target file, replacing an existing one. The bytes go to a new file
// beside the target that replaces it only when complete, so a failed copy leaves an existing
// target as it was. A file copied onto itself (the same file through another path or a link) is
// left alone and counts as copied. False when the source cannot be read or the target cannot be
// written.
bool copyFile(std::string_view sourceWindowsPath, std::string_view targetWindowsPath);

}  // namespace platform
