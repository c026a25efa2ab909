#pragma once
#include <optional>
#include <string>
#include <string_view>

// Searching for files the way the Windows file search does.
namespace platform {

struct FoundEntry {
    std::string name;  // the entry's name as it is on disk
    bool isFolder = false;
};

// The first entry that a Windows path names. Its last component may hold wildcards, matched
// without regard to ASCII letter case as the Windows file search does:
//   "*"  any run of characters; before a "." it does not run past the name's last ".";
//   "?"  one character, or none at a "." or at the end of the name;
//   "."  before a wildcard or at the end of the pattern, also the end of the name
//        (so "*.*" matches every name and "*." the names without a ".").
// Entries come in name order, letter case ignored; "." and ".." are never found. Nothing when no
// entry matches, when the path ends in a separator, when an earlier component holds a wildcard or
// when the path cannot be mapped (network paths).
std::optional<FoundEntry> findFirstEntry(std::string_view windowsPath);

// Whether a name matches a wildcard pattern by the rules above.
bool matchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace platform
