#pragma once
#include <cstdint>
#include <optional>

#include "platform/confined_folder.h"

// Times as the listing gives them: FILETIME, 100 ns units since 1601-01-01 UTC, 0 when unknown.
namespace kel {

std::uint64_t fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
std::uint64_t fileTimeFrom(platform::FileTime time);
// The time a written file receives; nothing for 0. Times outside what the system clock can
// represent (before 1678, after 2262) are clamped to its range.
std::optional<platform::FileTime> toSystemTime(std::uint64_t fileTime);

}  // namespace kel
