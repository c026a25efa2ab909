#pragma once
#include <string_view>

namespace platform {

// Gives an existing file a whole new content without ever leaving it half written. The content
// goes into a temporary file beside it, which then takes the file's place with the old file's
// owner, group, mode and extended attributes (its POSIX access list among them). A symbolic link,
// a file with more than one hard link, and a file whose owner, folder or attributes this process
// cannot carry over to a new file are written in place instead (through the link), once room for
// the new content is reserved. A missing file is created. A failure throws PlatformError naming
// the file and leaves the old content as it was.
void replaceFileContent(std::string_view windowsPath, std::string_view bytes);

}  // namespace platform
