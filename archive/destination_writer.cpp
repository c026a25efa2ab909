/*
 * Wraps the confined destination folder so extraction code can create folders and files by lists
 * of path components, turning each platform failure into an ArchiveError with KEL_ERROR_WRITE. The
 * constructor trims a trailing backslash, then creates and opens the folder. A file then goes
 * through beginFile, write and finishFile, or arrives whole through writeFile or moveFile.
 * mayReplace is consulted before any file is created or moved in. An answer of 4 sets replaceAll_,
 * which silences the callback for the rest of this writer's life.
 */
#include "archive/destination_writer.h"

#include "archive/archive_error.h"
#include "archive/file_time.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace kel {
namespace {

// The replace callback's "yes to all" answer; every other answer keeps the existing file.
constexpr int32_t replaceAllAnswer = 4;

// A false return from folder creation and any PlatformError raised while creating the folder or
// converting the path both surface as KEL_ERROR_WRITE.
platform::ConfinedFolder openDestination(const std::string& windowsDestination) {
    try {
        if (!platform::createFolderWithParents(windowsDestination))
            throw ArchiveError(KEL_ERROR_WRITE, "Cannot create the destination folder \"" + windowsDestination + "\"");
        return platform::ConfinedFolder(platform::nativePathOrThrow(windowsDestination));
    } catch (const platform::PlatformError& error) {
        throw ArchiveError(KEL_ERROR_WRITE, error.what());
    }
}

// With no permissions from the archive, 0666 is used; the read-only attribute then clears every
// write bit. Example: 0755 with read-only gives 0555, and no permissions without read-only gives
// 0666.
unsigned filePermissions(const ArchiveItem& item) {
    unsigned permissions = item.permissions.value_or(0666) & 0777;
    if (item.attributes & attributeReadOnly) permissions &= ~0222u;
    return permissions;
}

// Returns whatever the action returns; only PlatformError is converted, and other exceptions pass
// through unchanged.
template <typename Action>
auto asWriteError(Action&& action) {
    try {
        return action();
    } catch (const platform::PlatformError& error) {
        throw ArchiveError(KEL_ERROR_WRITE, error.what());
    }
}

}  // namespace

DestinationWriter::DestinationWriter(const std::string& windowsDestination, KelCallbackC askReplace)
    : windowsDestination_(platform::removeTrailingBackslash(windowsDestination)),
      folder_(openDestination(windowsDestination_)),
      askReplace_(askReplace) {}

void DestinationWriter::createFolder(const std::vector<std::string>& path) {
    asWriteError([&] { folder_.createFolder(path); });
}

// Answers true without asking when there is no callback, after a yes to all, or when the path
// holds no regular file. The callback receives the full Windows path: "C:\out" with {"a", "b.txt"}
// gives "C:\out\a\b.txt". Both strings passed as pointers live until the callback returns.
bool DestinationWriter::mayReplace(const std::vector<std::string>& path, const ArchiveItem& item) {
    if (!askReplace_ || replaceAll_) return true;
    platform::EntryFacts existing = folder_.facts(path);
    if (existing.kind != platform::EntryKind::file) return true;
    std::string existingPath = windowsDestination_;
    for (const auto& name : path) existingPath += "\\" + name;
    std::uint64_t existingTime = fileTimeFrom(existing.modified);
    int32_t answer = askReplace_(reinterpret_cast<intptr_t>(existingPath.c_str()), static_cast<intptr_t>(existing.size),
                                 static_cast<intptr_t>(existingTime), reinterpret_cast<intptr_t>(item.path.c_str()),
                                 static_cast<intptr_t>(item.size), static_cast<intptr_t>(item.fileTime), 0, 0, 0, 0);
    if (answer != replaceAllAnswer) return false;
    replaceAll_ = true;
    return true;
}

std::optional<platform::ConfinedFolder::NewFile> DestinationWriter::beginFile(const std::vector<std::string>& path,
                                                                             const ArchiveItem& item) {
    if (!mayReplace(path, item)) return std::nullopt;
    // The NewFile is wrapped in an optional inside the lambda, so both return paths of beginFile
    // have the same type.
    return asWriteError([&] { return std::optional(folder_.createFile(path, filePermissions(item))); });
}

void DestinationWriter::write(platform::ConfinedFolder::NewFile& file, const void* data, std::size_t size) {
    asWriteError([&] { file.write(data, size); });
}

void DestinationWriter::finishFile(platform::ConfinedFolder::NewFile& file, const ArchiveItem& item) {
    asWriteError([&] { file.commit(toSystemTime(item.fileTime)); });
}

// When the existing file is kept, nothing is written and the call simply returns.
void DestinationWriter::writeFile(const std::vector<std::string>& path, const ArchiveItem& item,
                                  std::string_view contents) {
    auto file = beginFile(path, item);
    if (!file) return;
    write(*file, contents.data(), contents.size());
    finishFile(*file, item);
}

// The replace check comes before the move. A kept file leaves the staged copy in the staging
// folder.
void DestinationWriter::moveFile(const platform::ConfinedFolder& staging, const std::vector<std::string>& stagedPath,
                                 const std::vector<std::string>& path, const ArchiveItem& item) {
    if (!mayReplace(path, item)) return;
    asWriteError([&] { folder_.moveFileFrom(staging, stagedPath, path); });
}

}  // namespace kel
