#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_item.h"
#include "archive/destination_writer.h"
#include "archive/progress.h"

// Reading 7z archives with libarchive, which decodes the common methods. What it cannot read is
// reported back, so that the 7-Zip program can take over.
namespace kel {

struct LibarchiveListing {
    std::optional<ArchiveListing> listing;  // nothing when libarchive cannot read the headers
    std::string failure;                    // libarchive's reason then
};
LibarchiveListing listWithLibarchive(const std::string& nativeArchive);

// Everything an extraction needs to know about the entries: the listing, which entries to
// extract, and the path each takes below the destination (empty for those not extracted).
struct ExtractionPlan {
    const ArchiveListing& listing;
    std::vector<bool> selected;
    std::vector<std::vector<std::string>> paths;
};

struct UndecodedEntry {
    std::size_t index;
    std::string reason;
};

// Extracts the selected entries in archive order, adding their sizes to `done` as it goes.
// Returns the first entry libarchive could not decode; that entry and the later ones are left
// to another reader. Nothing when all were extracted. Damaged data (a checksum
// mismatch, a stream failing after giving data) throws ArchiveError (KEL_ERROR_DATA); the
// writer and the progress callback throw their own errors.
std::optional<UndecodedEntry> extractWithLibarchive(const std::string& nativeArchive, const ExtractionPlan& plan,
                                                 DestinationWriter& writer, Progress& progress, std::uint64_t& done);

}  // namespace kel
