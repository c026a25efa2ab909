#pragma once
#include <string>
#include <string_view>
#include <vector>

// Entry names of an archive. Archives made on either system may separate folders with "/" or
// "\"; both count as separators here, as they would on Windows.
namespace kel {

// An entry name as listings give it: "\" separators, no leading "./", no trailing separator.
std::string listingPath(std::string_view entryName);

// The plain names of the path an entry takes below the destination. Throws ArchiveError
// (KEL_ERROR_UNSAFE_ENTRY) for a name that could land outside it: a ".." component, a leading
// separator (absolute or network path), a drive letter, or no name at all.
std::vector<std::string> safeRelativePath(std::string_view entryName);

// Whether a link stored at `linkPath` (as safeRelativePath gives it) and pointing at `target`
// resolves outside the destination: an absolute or drive target, or ".." climbing above it.
bool linkLeadsOutside(const std::vector<std::string>& linkPath, std::string_view target);

// Wildcard characters of Windows paths ("*", "?"), which name no single file.
bool hasWildcard(std::string_view path);

}  // namespace kel
