#pragma once
#include <string_view>

namespace platform {

// Copies a file's bytes to a target file, replacing an existing one. False when the source cannot
// be read or the target cannot be written (a partial target is removed).
bool copyFile(std::string_view sourceWindowsPath, std::string_view targetWindowsPath);

}  // namespace platform
