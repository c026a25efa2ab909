#include "platform/unique_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/file_descriptor.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

constexpr unsigned highestNumber = 0xFFFF;

std::string hexNumber(unsigned number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%X", number);
    return digits;
}

[[noreturn]] void refuse(std::string_view windowsFolder, const std::string& reason) {
    throw PlatformError("Cannot create a temporary file in \"" + std::string(windowsFolder) + "\": " + reason);
}

}  // namespace

std::string createUniqueFile(std::string_view windowsFolder, std::string_view prefix, std::string_view suffix,
                             std::string_view content) {
    if (windowsFolder.empty()) refuse(windowsFolder, "no folder is given");
    const std::string folder = addTrailingBackslash(windowsFolder);
    const auto nativeFolder = toNativePath(folder);
    if (!nativeFolder) refuse(windowsFolder, "the folder is not reachable");

    // Numbers are tried from a random start so that concurrent runs rarely meet.
    std::random_device seed;
    const unsigned start = seed() % highestNumber;
    for (unsigned attempt = 0; attempt < highestNumber; ++attempt) {
        const std::string name = std::string(prefix) + hexNumber((start + attempt) % highestNumber + 1) + std::string(suffix);
        const std::string nativePath = *nativeFolder + name;
        FileDescriptor fd(::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() >= 0) {
            int error = writeAll(fd.get(), content);
            if (!error && fd.close() != 0) error = errno;
            if (error) {
                ::unlink(nativePath.c_str());
                refuse(windowsFolder, std::strerror(error));
            }
            return folder + name;
        }
        if (errno != EEXIST) refuse(windowsFolder, std::strerror(errno));
    }
    refuse(windowsFolder, "every name is taken");
}

}  // namespace platform
