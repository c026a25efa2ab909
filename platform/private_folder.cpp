#include "platform/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace platform {

NewFolderResult createNewPrivateFolder(std::string_view windowsPath) {
    const std::string native = nativePathOrThrow(windowsPath);
    if (::mkdir(native.c_str(), 0700) == 0) return NewFolderResult::Created;
    if (errno == EEXIST) return NewFolderResult::AlreadyExists;
    throw PlatformError("Cannot create folder \"" + std::string(windowsPath) + "\": " + std::strerror(errno));
}

}  // namespace platform
