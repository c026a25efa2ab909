/*
 * Writes and removes entries below one root folder without following any link inside it. Each path
 * is walked one name at a time from the root's open descriptor with openat and O_NOFOLLOW.
 * openParent hands the caller a descriptor of the folder that holds the last name, and every later
 * step acts on that name through the *at calls. createFile returns a NewFile that owns the parent
 * descriptor and a descriptor of a randomly named temporary file; commit renames it over the final
 * name, and dropping it uncommitted unlinks it. Every failure is thrown as a PlatformError
 * carrying the strerror text.
 */
#include "platform/confined_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/file_descriptor.h"
#include "platform/platform_error.h"

namespace platform {
namespace {

// With O_DIRECTORY and O_NOFOLLOW, openat fails on a link or on anything that is not a folder.
// openFolderAt and removeContentsAt rely on that failure to tell folders from other entries.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Every message has the form: Cannot <what> "<path>": <system text>.
[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw PlatformError("Cannot " + what + " \"" + path + "\": " + std::strerror(error));
}

// A name of "." or "..", or one holding "/", would make openat leave the folder being walked. An
// embedded NUL would silently shorten the name that c_str hands to the system.
void checkComponent(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        throw PlatformError("Refusing path component \"" + name + "\": not a plain name");
}

// Builds a path for messages from the first `count` names only, e.g. root "/r", path {"a","b","c"}
// and count 2 give "/r/a/b".
std::string joined(const std::string& root, const RelativePath& path, std::size_t count) {
    std::string result = root;
    for (std::size_t i = 0; i < count && i < path.size(); ++i) result += "/" + path[i];
    return result;
}

// Opens the folder `name` inside `parentFd` without following a link. With `create`, a missing
// folder is made and a link in its place is replaced by a folder.
int openFolderAt(int parentFd, const std::string& name, bool create, const std::string& displayPath) {
    // The entry can change between the calls, so each pass opens, creates or unlinks once and then
    // tries again. After four passes the failure is reported as EAGAIN.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = ::openat(parentFd, name.c_str(), folderFlags);
        if (fd >= 0) return fd;
        int error = errno;
        if (!create) fail("open folder", displayPath, error);
        // An EEXIST from mkdirat means the folder appeared in the meantime, so the next pass
        // simply opens it.
        if (error == ENOENT) {
            if (::mkdirat(parentFd, name.c_str(), 0777) != 0 && errno != EEXIST)
                fail("create folder", displayPath, errno);
            continue;
        }
        struct stat info {};
        // Only an entry that fstatat, without following, reports as a link is unlinked, so the
        // next pass can create a folder in its place.
        if ((error == ELOOP || error == ENOTDIR) && ::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode)) {
            if (::unlinkat(parentFd, name.c_str(), 0) != 0 && errno != ENOENT) fail("replace link", displayPath, errno);
            continue;
        }
        // The entry in the way is not a link, for example a plain file, so an ELOOP is reported as
        // ENOTDIR.
        fail("create folder", displayPath, error == ELOOP ? ENOTDIR : error);
    }
    fail("create folder", displayPath, EAGAIN);
}

// Temporary names only need to be unlikely to collide (O_EXCL settles a collision); the generator
// is seeded once per thread, since opening the random device for every file is measurable.
std::string randomLetters(std::size_t count) {
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        // Two 32-bit outputs of the random device are combined into one 64-bit seed.
        return std::mt19937_64((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }();
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string result;
    // Each letter is one of 36, so 12 letters give 36^12 possible names.
    for (std::size_t i = 0; i < count; ++i) result += letters[generator() % (sizeof letters - 1)];
    return result;
}

// Takes ownership of folderFd: closedir closes it, and so does the early return when fdopendir
// fails. The names are collected before anything is deleted, so deleting cannot disturb readdir. A
// child that will not open as a folder is a link or a file, and it is unlinked as an entry. Every
// failure is ignored.
void removeContentsAt(int folderFd) {
    DIR* folder = ::fdopendir(folderFd);
    if (!folder) {
        ::close(folderFd);
        return;
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    for (const auto& name : names) {
        int childFd = ::openat(::dirfd(folder), name.c_str(), folderFlags);
        if (childFd >= 0) {
            removeContentsAt(childFd);
            ::unlinkat(::dirfd(folder), name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(::dirfd(folder), name.c_str(), 0);
        }
    }
    ::closedir(folder);
}

}  // namespace

// Splits the time by floor division. For example, -1.5 s is -1500000000 ns, which first gives -1 s
// and -500000000 ns and is then adjusted to -2 s and 500000000 ns.
timespec toTimespec(FileTime time) {
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    auto seconds = sinceEpoch / 1000000000;
    auto nanoseconds = sinceEpoch % 1000000000;
    if (nanoseconds < 0) {
        nanoseconds += 1000000000;
        --seconds;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
}

ConfinedFolder::ConfinedFolder(const std::string& nativeRoot) : root_(nativeRoot) {
    // Without O_NOFOLLOW here, links in the root's own path are followed.
    rootFd_ = ::open(nativeRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd_ < 0) fail("open folder", nativeRoot, errno);
}

ConfinedFolder::~ConfinedFolder() {
    if (rootFd_ >= 0) ::close(rootFd_);
}

ConfinedFolder::ConfinedFolder(ConfinedFolder&& other) noexcept : root_(std::move(other.root_)), rootFd_(other.rootFd_) {
    // The moved-from object's destructor then closes nothing.
    other.rootFd_ = -1;
}

std::string ConfinedFolder::nativePath(const RelativePath& path) const { return joined(root_, path, path.size()); }

// The folder holding the last component of `path`, opened; the caller closes it.
int ConfinedFolder::openParent(const RelativePath& path, bool create) const {
    // Every name is checked before any folder is opened or created. The root is duplicated so that
    // the caller can close the result. FileDescriptor closes each folder as reset replaces it, and
    // also when openFolderAt throws. With create false, a missing folder or a link on the way
    // throws.
    if (path.empty()) throw PlatformError("Refusing an empty path below \"" + root_ + "\"");
    for (const auto& name : path) checkComponent(name);
    FileDescriptor current(::dup(rootFd_));
    if (current.get() < 0) fail("open folder", root_, errno);
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        current.reset(openFolderAt(current.get(), path[i], create, joined(root_, path, i + 1)));
    return current.release();
}

void ConfinedFolder::createFolder(const RelativePath& path) {
    FileDescriptor parent(openParent(path, true));
    ::close(openFolderAt(parent.get(), path.back(), true, nativePath(path)));
}

// Any failure on the way to the parent, or in fstatat, gives default facts with kind none.
EntryFacts ConfinedFolder::facts(const RelativePath& path) const {
    int parentFd;
    try {
        parentFd = openParent(path, false);
    } catch (const PlatformError&) {
        return {};
    }
    FileDescriptor parent(parentFd);
    struct stat info {};
    if (::fstatat(parent.get(), path.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
    EntryFacts result;
    // fstatat does not follow a link here, so a link is reported as a link and size is the link's
    // own size.
    result.kind = S_ISREG(info.st_mode)   ? EntryKind::file
                  : S_ISDIR(info.st_mode) ? EntryKind::folder
                  : S_ISLNK(info.st_mode) ? EntryKind::link
                                          : EntryKind::other;
    result.size = static_cast<std::uint64_t>(info.st_size);
    result.modified = FileTime(std::chrono::duration_cast<FileTime::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return result;
}

// O_EXCL with O_NOFOLLOW makes any existing entry under the temporary name, a link included, fail
// with EEXIST and draw a new name. This happens at most 16 times. The parent descriptor passes to
// the NewFile.
ConfinedFolder::NewFile ConfinedFolder::createFile(const RelativePath& path, unsigned permissions) {
    FileDescriptor parent(openParent(path, true));
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporaryName = ".kel-" + randomLetters(12) + ".part";
        int fd = ::openat(parent.get(), temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          permissions & 0777);
        if (fd >= 0) return NewFile(parent.release(), fd, temporaryName, path.back(), nativePath(path));
        if (errno != EEXIST) fail("create file", nativePath(path), errno);
    }
    fail("create file", nativePath(path), EEXIST);
}

void ConfinedFolder::moveFileFrom(const ConfinedFolder& source, const RelativePath& sourcePath,
                                  const RelativePath& targetPath) {
    // The source's folders are never created; the target's missing folders are.
    FileDescriptor sourceParent(source.openParent(sourcePath, false));
    struct stat info {};
    if (::fstatat(sourceParent.get(), sourcePath.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        fail("move file", source.nativePath(sourcePath), errno);
    if (!S_ISREG(info.st_mode))
        throw PlatformError("Cannot move \"" + source.nativePath(sourcePath) + "\": not a plain file");
    FileDescriptor targetParent(openParent(targetPath, true));
    // renameat replaces an entry already at the target name. It fails when the two trees are on
    // different file systems.
    if (::renameat(sourceParent.get(), sourcePath.back().c_str(), targetParent.get(), targetPath.back().c_str()) != 0)
        fail("replace file", nativePath(targetPath), errno);
}

// mkdirat fails with EEXIST on an existing name, so a new name is drawn, for at most 16 tries.
// checkComponent refuses a prefix holding "/".
std::string ConfinedFolder::createPrivateFolder(const std::string& prefix) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = prefix + randomLetters(12);
        checkComponent(name);
        if (::mkdirat(rootFd_, name.c_str(), 0700) == 0) return name;
        if (errno != EEXIST) fail("create folder", root_ + "/" + name, errno);
    }
    fail("create folder", root_ + "/" + prefix, EEXIST);
}

// Returns quietly when a folder on the way is missing or refused. A link at the last name fails to
// open as a folder and is unlinked itself.
void ConfinedFolder::removeTree(const RelativePath& path) {
    int parentFd;
    try {
        parentFd = openParent(path, false);
    } catch (const PlatformError&) {
        return;
    }
    FileDescriptor parent(parentFd);
    const char* name = path.back().c_str();
    int folderFd = ::openat(parent.get(), name, folderFlags);
    if (folderFd >= 0) {
        removeContentsAt(folderFd);
        ::unlinkat(parent.get(), name, AT_REMOVEDIR);
    } else {
        ::unlinkat(parent.get(), name, 0);
    }
}

ConfinedFolder::NewFile::NewFile(int folderFd, int fd, std::string temporaryName, std::string name,
                                 std::string displayPath)
    : folderFd_(folderFd),
      fd_(fd),
      temporaryName_(std::move(temporaryName)),
      name_(std::move(name)),
      displayPath_(std::move(displayPath)) {}

// The moved-from NewFile is left with both descriptors at -1, so its discard does nothing.
ConfinedFolder::NewFile::NewFile(NewFile&& other) noexcept
    : folderFd_(other.folderFd_),
      fd_(other.fd_),
      temporaryName_(std::move(other.temporaryName_)),
      name_(std::move(other.name_)),
      displayPath_(std::move(other.displayPath_)) {
    other.folderFd_ = -1;
    other.fd_ = -1;
}

// Drops an uncommitted file. After commit both descriptors are -1, so nothing happens.
ConfinedFolder::NewFile::~NewFile() { discard(); }

// The temporary file is unlinked through folderFd_, so the folder is closed only afterwards.
void ConfinedFolder::NewFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
        fd_ = -1;
    }
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
}

void ConfinedFolder::NewFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) throw PlatformError("Cannot write \"" + displayPath_ + "\": the file is closed");
    const char* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so the loop continues from where it stopped, and it
    // retries after EINTR.
    while (size > 0) {
        ssize_t written = ::write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("write file", displayPath_, errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Access and modification times are both set to `modified`. If futimens fails, fd_ is still open,
// so the destructor removes the temporary file. fd_ is cleared before close so that no later path
// closes it twice. A close error can carry a failed delayed write, so it fails the commit.
void ConfinedFolder::NewFile::commit(std::optional<FileTime> modified) {
    if (fd_ < 0) throw PlatformError("Cannot write \"" + displayPath_ + "\": the file is closed");
    if (modified) {
        timespec times[2] = {toTimespec(*modified), toTimespec(*modified)};
        if (::futimens(fd_, times) != 0) fail("set the time of", displayPath_, errno);
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int error = errno;
        ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
        fail("write file", displayPath_, error);
    }
    // The rename replaces an entry at the final name, a link included, in one step. Until then the
    // old content stays in place.
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, name_.c_str()) != 0) {
        int error = errno;
        ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
        fail("replace file", displayPath_, error);
    }
    ::close(folderFd_);
    folderFd_ = -1;
}

}  // namespace platform
