#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// kelpack is given native paths; file contents go through the platform layer like everywhere else.
namespace kelpack {

// Failures raise platform::PlatformError naming the file.
std::string readNativeFile(const std::filesystem::path& path);
void writeNativeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kelpack
