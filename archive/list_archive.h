#pragma once
#include <string>

#include "archive/archive_item.h"
#include "archive/password_source.h"

namespace kel {

// The native path of an archive the caller named by a Windows path. Throws ArchiveError:
// wildcard characters (KEL_ERROR_ILLEGAL_WILDCARD_PATH), no such file (KEL_ERROR_ARCHIVE_NOT_FOUND),
// a folder (KEL_ERROR_CANNOT_OPEN).
std::string existingArchive(const char* windowsPath);

// Lists a 7z archive: with libarchive when it reads the headers, else with the 7-Zip program
// (encrypted headers, methods libarchive rejects while listing, or to learn why it failed).
ArchiveListing listArchive(const std::string& nativeArchive, PasswordSource& passwords);

}  // namespace kel
