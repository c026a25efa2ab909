#pragma once
#include <string>
#include <string_view>

namespace platform {

// Creates a new file named prefix + a hexadecimal number (upper case, 1 to FFFF) + suffix in a
// folder (Windows path), as Windows names temporary files: "kel1A2F.tmp", holding `content`. The
// file is created exclusively (an existing file or link of that name is never opened) and readable
// only by its owner. Returns its Windows path; throws PlatformError naming the folder when no file
// can be created or written there (nothing is left behind then).
std::string createUniqueFile(std::string_view windowsFolder, std::string_view prefix, std::string_view suffix,
                             std::string_view content = {});

}  // namespace platform
