#include "platform/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

[[noreturn]] void refuse(const std::string& folder, const std::string& reason) {
    throw PlatformError("Refusing temp folder \"" + folder + "\": " + reason);
}

// Creates the folder (mode 0700) unless it exists, then checks that it is a real folder of this
// user; a shared folder of ours also gets its mode tightened.
void preparePrivateFolder(const std::string& folder, bool tightenMode) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw PlatformError("Cannot create temp folder \"" + folder + "\": " + std::strerror(errno));

    // Opened without following a link, so the checks and the mode change apply to what is there.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        struct stat info {};
        if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) refuse(folder, "it is a link");
        if (error == ENOTDIR) refuse(folder, "it is not a folder");
        refuse(folder, std::strerror(error));
    }
    struct stat info {};
    std::string failure;
    if (::fstat(fd, &info) != 0) failure = std::strerror(errno);
    else if (info.st_uid == ::geteuid() && tightenMode && (info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        failure = std::string("cannot make it private: ") + std::strerror(errno);
    ::close(fd);
    if (!failure.empty()) refuse(folder, failure);
    if (info.st_uid != ::geteuid())
        refuse(folder, "it is owned by user id " + std::to_string(info.st_uid) + ", not by this user");
}

// A folder that every user may write into, guarded by the sticky bit, such as /tmp itself.
bool isSharedStickyFolder(const std::string& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid != ::geteuid() &&
           (info.st_mode & S_ISVTX) != 0;
}

std::string sharedTempSubfolder(const std::string& shared) {
    return shared + "/corvanta-" + std::to_string(::geteuid());
}

}  // namespace

std::string tempFolder() {
    std::string folder;
    bool shared = false;
    const char* configured = std::getenv("TMPDIR");
    if (configured && *configured) {
        folder = configured;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        // TMPDIR=/tmp is common: a shared folder gets a private folder of this user inside it.
        if (isSharedStickyFolder(folder)) {
            folder = sharedTempSubfolder(folder);
            shared = true;
        }
    } else {
        folder = sharedTempSubfolder("/tmp");
        shared = true;
    }
    preparePrivateFolder(folder, shared);
    std::string windowsPath = toWindowsPath(folder);
    if (windowsPath.back() != '\\') windowsPath += '\\';
    return windowsPath;
}

}  // namespace platform
