#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace installer::msi {

// The names of the plain files in a folder (Windows path) that match a wildcard pattern as the
// Windows file search does, in name order; none when the folder cannot be read. The platform
// layer only finds a first match, so the listing itself uses the standard library on the
// folder's native path.
std::vector<std::string> matchingFiles(std::string_view windowsFolder, std::string_view pattern);

// Whether a folder holds nothing.
bool folderIsEmpty(std::string_view windowsFolder);

}  // namespace installer::msi
