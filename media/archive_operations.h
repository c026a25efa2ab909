#pragma once
#include <string>
#include <vector>

#include "archive/kel_api.h"

// The program's archive operations on top of kel.dll: listing, extracting, and preparing the
// codec folders the library is told about.
namespace media {

struct ArchiveOutcome {
    bool succeeded = false;
    std::string errorText;  // empty on success
};

// Lists an archive; on success the entry paths replace the contents of `names` (when given), in
// archive order. A failure gives one of the four listing texts: "The archive file was not found",
// "Illegal path used in a wildcard expression", "The archive cannot be opened: unsupported
// archive or incorrect password", "General failure opening archive".
ArchiveOutcome listArchive(const std::string& archivePath, const std::string& password,
                           std::vector<std::string>* names = nullptr);

// Extracts the entries named in `targets` (every entry when none are given: the archive is listed
// first, and a listing failure is the result) into the destination folder. `progress` is asked
// per entry and may cancel; without one extraction always goes on. An extraction failure gives
// "#" followed by the library's error code.
ArchiveOutcome extractArchive(const std::string& archivePath, const std::string& password,
                              const std::string& destinationFolder, const std::vector<std::string>* targets = nullptr,
                              KelProgressCallback progress = nullptr);

// The codec root: the user's application data folder + "Seven Zip\".
std::string codecFolder();

// Creates the codec folders ("Codecs" and "Formats" below the codec root) and records the root as
// the value "Path" of HKEY_CURRENT_USER "SOFTWARE\Halvecor\Corvanta\Seven Zip". kel.dll carries
// its codecs itself, so no module files are written. False on any failure; nothing is reported.
bool installCodecs();

}  // namespace media
