#pragma once
#include <chrono>
#include <ctime>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writing a tree of files below one folder without ever following a link inside it. Paths are
// walked one component at a time from the open root folder, so a link planted inside the tree
// cannot redirect a write elsewhere: a link where a folder is needed is replaced by a folder, a
// link where a file goes is replaced by the file.
namespace platform {

// A path below the root as its plain names; "", ".", ".." and names holding "/" are refused.
using RelativePath = std::vector<std::string>;

using FileTime = std::chrono::system_clock::time_point;

// Seconds and nanoseconds since 1970 (nanoseconds 0 to 999,999,999, also before 1970).
timespec toTimespec(FileTime time);

enum class EntryKind { none, file, folder, link, other };

struct EntryFacts {
    EntryKind kind = EntryKind::none;
    std::uint64_t size = 0;
    FileTime modified{};
};

class ConfinedFolder {
public:
    // Opens an existing folder; the root itself may be reached through links. Throws PlatformError.
    explicit ConfinedFolder(const std::string& nativeRoot);
    ~ConfinedFolder();
    ConfinedFolder(ConfinedFolder&& other) noexcept;
    ConfinedFolder& operator=(ConfinedFolder&&) = delete;
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;

    // The native path of an entry below the root, for messages and for other programs.
    std::string nativePath(const RelativePath& path) const;

    // Creates a folder and its missing parents.
    void createFolder(const RelativePath& path);
    // What is at a path, links not followed; kind none when it (or a folder on the way) is missing.
    EntryFacts facts(const RelativePath& path) const;

    // A file being written. It lives under a hidden temporary name in its folder and takes its
    // own name (replacing what was there) only when committed; dropped when not committed.
    class NewFile {
    public:
        NewFile(NewFile&& other) noexcept;
        NewFile& operator=(NewFile&&) = delete;
        ~NewFile();
        void write(const void* data, std::size_t size);
        void commit(std::optional<FileTime> modified);

    private:
        friend class ConfinedFolder;
        NewFile(int folderFd, int fd, std::string temporaryName, std::string name, std::string displayPath);
        void discard();
        int folderFd_;
        int fd_;
        std::string temporaryName_, name_, displayPath_;
    };
    // Starts a file with the given permission bits (the process umask applies).
    NewFile createFile(const RelativePath& path, unsigned permissions);

    // Moves a plain file from another confined tree on the same file system into place,
    // replacing what is there. Throws PlatformError when the source is not a plain file.
    void moveFileFrom(const ConfinedFolder& source, const RelativePath& sourcePath, const RelativePath& targetPath);

    // Creates a new folder readable only by its owner directly below the root, named `prefix`
    // followed by random letters, and returns its name.
    std::string createPrivateFolder(const std::string& prefix);
    // Removes an entry and, for a folder, everything in it; links are removed, never followed.
    // Missing entries are ignored; failures inside are skipped.
    void removeTree(const RelativePath& path);

private:
    int openParent(const RelativePath& path, bool create) const;
    std::string root_;
    int rootFd_ = -1;
};

}  // namespace platform
