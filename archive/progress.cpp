/*
 * Forwards progress to the caller's callback, clamping bytes done so the callback never sees more
 * than the total.
 */
#include "archive/progress.h"

#include <algorithm>

#include "archive/archive_error.h"

namespace kel {

void Progress::report(const std::string& entryPath, std::uint64_t done) {
    // With no callback or a zero total the call does nothing, so cancellation is not checked
    // either.
    if (!callback_ || total_ == 0) return;
    done = std::min(done, total_);
    if (callback_(entryPath.c_str(), static_cast<int64_t>(done), static_cast<int64_t>(total_)) == 0)
        throw ArchiveError(KEL_ERROR_CANCELLED, "Extraction cancelled at \"" + entryPath + "\"");
}

}  // namespace kel
