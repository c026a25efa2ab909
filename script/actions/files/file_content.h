#pragma once
#include <optional>
#include <string>

namespace script {

// The bytes of a file named by a Windows path; nothing when it cannot be read (missing, a folder,
// no permission). Only as many bytes as the file's size are read, so a device never reads forever.
std::optional<std::string> readFileContent(const std::string& windowsPath);

}  // namespace script
