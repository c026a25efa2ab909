#pragma once
#include <cstdint>
#include <string>

#include "archive/kel_api.h"

namespace kel {

// Reports extraction progress to the caller's callback as (entry path, bytes done, bytes total),
// the total being the size of everything being extracted. Nothing is reported when the total is
// 0, so a callback dividing by it never sees 0.
class Progress {
public:
    Progress(KelProgressCallback callback, std::uint64_t total) : callback_(callback), total_(total) {}

    // Throws ArchiveError (KEL_ERROR_CANCELLED) when the callback answers 0.
    void report(const std::string& entryPath, std::uint64_t done);

private:
    KelProgressCallback callback_;
    std::uint64_t total_;
};

}  // namespace kel
