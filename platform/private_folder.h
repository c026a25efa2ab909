#pragma once
#include <string_view>

namespace platform {

enum class NewFolderResult { Created, AlreadyExists };

// Creates a new folder readable only by its owner (mode 0700) in one step: when anything of that
// name exists already (a file, a folder, a link), nothing is created and nothing is touched. The
// parent must exist. Any other failure throws PlatformError naming the folder.
NewFolderResult createNewPrivateFolder(std::string_view windowsPath);

}  // namespace platform
