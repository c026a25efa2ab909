#include "platform/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_descriptor.h"
#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::uint64_t networkFreeSpace = 1048576;

// Reads up to `length` bytes from `offset`; fewer when the file ends sooner.
std::string readAt(int fd, std::uint64_t offset, std::uint64_t length, std::string_view windowsPath) {
    std::string bytes;
    char buffer[65536];
    while (length > 0) {
        std::size_t wanted = length < sizeof buffer ? static_cast<std::size_t>(length) : sizeof buffer;
        ssize_t got = ::pread(fd, buffer, wanted, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            throwFileError("read", windowsPath, errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::uint64_t>(got);
    }
    return bytes;
}

int openForReading(std::string_view windowsPath) {
    std::string native = nativePathOrThrow(windowsPath);
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwFileError("open", windowsPath, errno);
    return fd;
}

// Deletes everything inside the open folder `folderFd`. Entries are examined without following
// links, so a link to a folder is removed as a link and its target is left alone.
void deleteContentsAt(int folderFd) {
    DIR* folder = ::fdopendir(folderFd);
    if (!folder) {
        ::close(folderFd);
        return;
    }
    while (dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat info {};
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            int childFd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) {
                // A read-only folder does not protect its contents on Windows.
                ::fchmod(childFd, (info.st_mode & 07777) | S_IRWXU);
                deleteContentsAt(childFd);
            }
            ::unlinkat(folderFd, name, AT_REMOVEDIR);
        } else {
            ::unlinkat(folderFd, name, 0);
        }
    }
    ::closedir(folder);
}

// The nearest folder of `nativePath` (itself or a parent) that exists.
std::string nearestExisting(std::string nativePath) {
    fs::path path(nativePath);
    std::error_code error;
    while (!fs::exists(path, error) && path.has_relative_path() && path != path.parent_path())
        path = path.parent_path();
    return path.empty() ? std::string(".") : path.string();
}

}  // namespace

bool fileExists(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    struct stat info {};
    return native && !native->empty() && ::stat(native->c_str(), &info) == 0;
}

bool folderExists(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    struct stat info {};
    return native && !native->empty() && ::stat(native->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string addTrailingBackslash(std::string_view path) {
    std::string result(path);
    if (!result.empty() && result.back() != '\\') result += '\\';
    return result;
}

std::string removeTrailingBackslash(std::string_view path) {
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return std::string(path);
}

std::string folderOf(std::string_view windowsPath) {
    const std::size_t separator = windowsPath.rfind('\\');
    return separator == std::string_view::npos ? std::string() : std::string(windowsPath.substr(0, separator + 1));
}

std::string fileNameOf(std::string_view windowsPath) {
    const std::size_t separator = windowsPath.find_last_of("\\/");
    return std::string(separator == std::string_view::npos ? windowsPath : windowsPath.substr(separator + 1));
}

bool createFolderWithParents(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native || native->empty()) return false;
    std::error_code error;
    fs::create_directories(*native, error);
    return fs::is_directory(*native, error);
}

void deleteFolderContents(std::string_view windowsPath) {
    auto native = toNativePath(removeTrailingBackslash(windowsPath));
    if (!native || native->empty()) return;
    int folderFd = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) deleteContentsAt(folderFd);
}

bool removeFolder(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    return native && !native->empty() && ::rmdir(native->c_str()) == 0;
}

bool createSymbolicLink(std::string_view linkWindowsPath, std::string_view target) {
    auto native = toNativePath(linkWindowsPath);
    return native && !native->empty() && ::symlink(std::string(target).c_str(), native->c_str()) == 0;
}

std::optional<std::string> readSymbolicLink(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native || native->empty()) return std::nullopt;
    std::error_code error;
    const fs::path target = fs::read_symlink(*native, error);
    if (error) return std::nullopt;
    return target.string();
}

bool deleteFile(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native || native->empty()) return false;
    struct stat info {};
    if (::lstat(native->c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    if (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)) ::chmod(native->c_str(), (info.st_mode & 07777) | S_IWUSR);
    return ::unlink(native->c_str()) == 0;
}

bool renamePath(std::string_view fromWindowsPath, std::string_view toWindowsPath) {
    const auto from = toNativePath(fromWindowsPath);
    const auto to = toNativePath(toWindowsPath);
    return from && to && !from->empty() && !to->empty() && ::rename(from->c_str(), to->c_str()) == 0;
}

std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : addTrailingBackslash(toWindowsPath(folder.string()));
}

bool setCurrentFolder(std::string_view windowsPath) {
    const auto native = toNativePath(windowsPath);
    return native && !native->empty() && ::chdir(native->c_str()) == 0;
}

bool setNormalAttributes(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    struct stat info {};
    if (!native || native->empty() || ::stat(native->c_str(), &info) != 0) return false;
    return ::chmod(native->c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

std::uint64_t freeSpace(std::string_view windowsPath) {
    if (isNetworkPath(windowsPath)) return networkFreeSpace;
    auto native = toNativePath(windowsPath);
    if (!native) return 0;
    struct statvfs info {};
    if (::statvfs(nearestExisting(*native).c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::string readFile(std::string_view windowsPath) {
    FileDescriptor fd(openForReading(windowsPath));
    return readAt(fd.get(), 0, UINT64_MAX, windowsPath);
}

std::string readFileRange(std::string_view windowsPath, std::uint64_t offset, std::uint64_t length) {
    FileDescriptor fd(openForReading(windowsPath));
    return readAt(fd.get(), offset, length, windowsPath);
}

std::uint64_t fileSize(std::string_view windowsPath) {
    std::string native = nativePathOrThrow(windowsPath);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) throwFileError("read the size of", windowsPath, errno);
    return static_cast<std::uint64_t>(info.st_size);
}

void writeFile(std::string_view windowsPath, std::string_view bytes) {
    std::string native = nativePathOrThrow(windowsPath);
    FileDescriptor fd(::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) throwFileError("create", windowsPath, errno);
    if (int error = writeAll(fd.get(), bytes)) throwFileError("write", windowsPath, error);
    if (fd.close() != 0) throwFileError("write", windowsPath, errno);
}

void writePrivateFile(std::string_view windowsPath, std::string_view bytes) {
    std::string native = nativePathOrThrow(windowsPath);
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int descriptor = ::open(native.c_str(), flags, 0600);
    if (descriptor < 0 && errno == EEXIST) {
        struct stat info {};
        if (::lstat(native.c_str(), &info) != 0) throwFileError("replace", windowsPath, errno);
        if (S_ISLNK(info.st_mode))
            throw PlatformError("Refusing to write private file \"" + std::string(windowsPath) + "\": it is a link");
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            throw PlatformError("Refusing to write private file \"" + std::string(windowsPath) +
                                "\": the existing entry is not a plain file of this user");
        if (::unlink(native.c_str()) != 0) throwFileError("replace", windowsPath, errno);
        // O_EXCL again: whatever appeared in between is not written through.
        descriptor = ::open(native.c_str(), flags, 0600);
    }
    FileDescriptor fd(descriptor);
    if (fd.get() < 0) throwFileError("create", windowsPath, errno);
    int error = writeAll(fd.get(), bytes);
    if (!error && fd.close() != 0) error = errno;
    if (error) {
        ::unlink(native.c_str());  // a partial private file is worse than none
        throwFileError("write", windowsPath, error);
    }
}

}  // namespace platform
