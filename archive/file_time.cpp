/*
 * Converts between FILETIME counts, Unix seconds with nanoseconds, and platform::FileTime, with 0
 * standing for an unknown time. Conversions to the system clock are clamped to its 64-bit
 * nanosecond range.
 */
#include "archive/file_time.h"

#include <limits>

namespace kel {
namespace {

// The seconds between 1601-01-01 and 1970-01-01, and the FILETIME units in one second.
constexpr std::int64_t secondsFrom1601To1970 = 11644473600;
constexpr std::int64_t unitsPerSecond = 10000000;

}  // namespace

std::uint64_t fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    // Times before 1601 become 0, the "unknown" value. Example: 0 seconds and 500 ns give
    // 11644473600 × 10^7 + 5.
    if (seconds < -secondsFrom1601To1970) return 0;
    return static_cast<std::uint64_t>(seconds + secondsFrom1601To1970) * unitsPerSecond +
           static_cast<std::uint64_t>(nanoseconds / 100);
}

std::uint64_t fileTimeFrom(platform::FileTime time) {
    const timespec sinceEpoch = platform::toTimespec(time);
    return fileTimeFromUnix(sinceEpoch.tv_sec, sinceEpoch.tv_nsec);
}

std::optional<platform::FileTime> toSystemTime(std::uint64_t fileTime) {
    if (fileTime == 0) return std::nullopt;
    constexpr std::uint64_t epochUnits = static_cast<std::uint64_t>(secondsFrom1601To1970) * unitsPerSecond;
    // The clock counts nanoseconds in 64 bits: about 9.2e16 FILETIME units either side of 1970.
    constexpr std::int64_t limitUnits = std::numeric_limits<std::int64_t>::max() / 100;
    // The distance from 1970 is clamped, so that units × 100 fits in signed 64-bit nanoseconds.
    // Example: epochUnits + 10 gives 1000 ns after 1970.
    std::int64_t units = fileTime >= epochUnits ? static_cast<std::int64_t>(std::min<std::uint64_t>(fileTime - epochUnits, limitUnits))
                                                : -static_cast<std::int64_t>(std::min<std::uint64_t>(epochUnits - fileTime, limitUnits));
    return platform::FileTime(std::chrono::duration_cast<platform::FileTime::duration>(std::chrono::nanoseconds(units * 100)));
}

}  // namespace kel
