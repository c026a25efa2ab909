#pragma once
#include <vector>

#include "archive/archive_item.h"
#include "archive/kel_api.h"

namespace kel {

// Which entries an extraction takes: all of them without a target list, else those the list
// names (as the listing gives the paths, "/" also accepted, letter case ignored as on Windows);
// a named folder brings everything below it. Throws ArchiveError: a target with wildcard
// characters (KEL_ERROR_ILLEGAL_WILDCARD_PATH), a target not in the archive (KEL_ERROR_ENTRY_NOT_FOUND).
std::vector<bool> selectEntries(const ArchiveListing& listing, const KelFileList* targets);

// Throws KEL_ERROR_ILLEGAL_WILDCARD_PATH for a target with wildcard characters; run before the
// archive is opened.
void checkTargetNames(const KelFileList* targets);

}  // namespace kel
