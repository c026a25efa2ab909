/*
 * Turns a caller's Windows archive path into a checked native path. Lists an archive with
 * libarchive first, and starts the 7-Zip program only when libarchive cannot read the headers.
 */
#include "archive/list_archive.h"

#include "archive/archive_error.h"
#include "archive/entry_path.h"
#include "archive/libarchive_reader.h"
#include "archive/seven_zip_program.h"
#include "platform/file_utils.h"
#include "platform/windows_path.h"

namespace kel {

std::string existingArchive(const char* windowsPath) {
    // A null path becomes empty and then fails as not found. Wildcards are rejected before any
    // file-system lookup.
    std::string path = windowsPath ? windowsPath : "";
    if (hasWildcard(path))
        throw ArchiveError(KEL_ERROR_ILLEGAL_WILDCARD_PATH, "Wildcards in the archive path \"" + path + "\"");
    if (path.empty() || !platform::fileExists(path))
        throw ArchiveError(KEL_ERROR_ARCHIVE_NOT_FOUND, "The archive \"" + path + "\" was not found");
    if (platform::folderExists(path))
        throw ArchiveError(KEL_ERROR_CANNOT_OPEN, "The archive \"" + path + "\" is a folder");
    return platform::nativePathOrThrow(path);
}

ArchiveListing listArchive(const std::string& nativeArchive, PasswordSource& passwords) {
    LibarchiveListing attempt = listWithLibarchive(nativeArchive);
    if (attempt.listing) return std::move(*attempt.listing);
    // The constructor throws when 7zz is missing, and that message carries libarchive's failure
    // reason.
    SevenZipProgram program(nativeArchive, "libarchive cannot read it (" + attempt.failure + ")");
    return program.list(nativeArchive, passwords);
}

}  // namespace kel
