#pragma once
#include "archive/kel_api.h"

namespace kel {

struct ExtractRequest {
    const char* archivePath = nullptr;        // Windows path
    const char* destinationFolder = nullptr;  // Windows path
    const KelFileList* targets = nullptr;     // all entries when null
    const char* password = nullptr;
    KelPasswordCallback passwordCallback = nullptr;
    KelProgressCallback progressCallback = nullptr;
    KelCallbackC replaceCallback = nullptr;
};

// Extracts an archive below its destination folder. Every entry to extract is checked before
// anything is written: one that would land outside the destination (".." or absolute names, a
// link leading out) refuses the whole extraction. Throws ArchiveError.
void extractArchive(const ExtractRequest& request);

}  // namespace kel
