#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Errors of reserving room that mean the content does not fit; other errors (a file system that
// cannot reserve) leave the check to the writes.
bool meansNoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Writes the content over the start of an open plain file and cuts off the rest. Room is
// reserved first, so a full disk fails before any old byte is overwritten. The errno, or 0.
int overwrite(int fd, std::string_view bytes) {
    if (!bytes.empty()) {
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (meansNoRoom(reserved)) return reserved;
    }
    if (const int error = writeAll(fd, bytes)) return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void writeInPlace(const std::string& native, std::string_view windowsPath, std::string_view bytes) {
    FileDescriptor fd(::open(native.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) throwFileError("open", windowsPath, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throwFileError("write", windowsPath, errno);
    if (!S_ISREG(info.st_mode)) throw PlatformError("Cannot write file \"" + std::string(windowsPath) + "\": it is not a plain file");
    if (const int error = overwrite(fd.get(), bytes)) throwFileError("write", windowsPath, error);
    if (fd.close() != 0) throwFileError("write", windowsPath, errno);
}

void createFile(const std::string& native, std::string_view windowsPath, std::string_view bytes) {
    FileDescriptor fd(::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) throwFileError("create", windowsPath, errno);
    int error = writeAll(fd.get(), bytes);
    if (!error && ::fsync(fd.get()) != 0) error = errno;
    if (!error && fd.close() != 0) error = errno;
    if (error) {
        ::unlink(native.c_str());
        throwFileError("write", windowsPath, error);
    }
}

// The names of a list of extended attributes ("a\0b\0"); nothing when the list cannot be read,
// an empty list when the file system keeps none.
std::optional<std::vector<std::string>> attributeNames(ssize_t (*list)(const char*, char*, std::size_t),
                                                       const char* path) {
    const ssize_t size = list(path, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional<std::vector<std::string>>(std::vector<std::string>{}) : std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    const ssize_t got = list(path, text.data(), text.size());
    if (got < 0) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
        names.emplace_back(text.c_str() + start);
        start += names.back().size() + 1;
    }
    return names;
}

// Gives the new file exactly the extended attributes of the old one, its access list among them;
// attributes the new file got from its folder (a default access list) and the old one lacks go.
bool copyExtendedAttributes(const std::string& from, int to, const std::string& toPath) {
    const auto wanted = attributeNames(::llistxattr, from.c_str());
    const auto present = attributeNames(::llistxattr, toPath.c_str());
    if (!wanted || !present) return false;
    for (const std::string& name : *present)
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : *wanted) {
        const ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) return false;
    }
    return true;
}

// Owner and group first (changing them clears the set-id bits), then the mode, then the
// attributes (a file capability too is cleared by a change of owner).
bool takeOverMetadata(int fd, const std::string& temporary, const struct stat& old, const std::string& native) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    return copyExtendedAttributes(native, fd, temporary);
}

// Flushes a folder's entries, so the renamed file is there after a crash; best effort.
void syncFolder(const std::string& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// False when the new file cannot take the old one's place with its metadata (nothing changed then).
bool replaceThroughTemporary(const std::string& native, const struct stat& old, std::string_view windowsPath,
                             std::string_view bytes) {
    const std::string folder = fs::path(native).parent_path().string();
    std::string temporary = (fs::path(folder) / ".kel-XXXXXX").string();
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    int error = writeAll(fd.get(), bytes);
    if (!error && !takeOverMetadata(fd.get(), temporary, old, native)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (!error && ::fsync(fd.get()) != 0) error = errno;
    if (!error && fd.close() != 0) error = errno;
    if (!error && ::rename(temporary.c_str(), native.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        throwFileError("write", windowsPath, error);
    }
    syncFolder(folder);
    return true;
}

}  // namespace

void replaceFileContent(std::string_view windowsPath, std::string_view bytes) {
    const std::string native = nativePathOrThrow(windowsPath);
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0) {
        if (errno != ENOENT) throwFileError("write", windowsPath, errno);
        createFile(native, windowsPath, bytes);
        return;
    }
    if (S_ISDIR(info.st_mode)) throwFileError("write", windowsPath, EISDIR);
    const bool singlePlainFile = S_ISREG(info.st_mode) && info.st_nlink == 1;
    if (singlePlainFile && replaceThroughTemporary(native, info, windowsPath, bytes)) return;
    writeInPlace(native, windowsPath, bytes);
}

}  // namespace platform
