#pragma once
#include <string>
#include <vector>

// POSIX access control lists of one file or folder through libacl, as plain entries.
namespace platform::security::posix_acl {

// Permission bits of an entry.
constexpr unsigned readBit = 4;
constexpr unsigned writeBit = 2;
constexpr unsigned executeBit = 1;
constexpr unsigned allBits = readBit | writeBit | executeBit;

enum class Tag { Owner, OwningGroup, NamedUser, NamedGroup, Mask, Other };

struct Entry {
    Tag tag = Tag::Other;
    unsigned id = 0;     // uid or gid of a named entry
    unsigned bits = 0;   // readBit | writeBit | executeBit
    bool operator==(const Entry&) const = default;
};

enum class Kind { Access, Default };

// The entries of the object's list of that kind (the access list always has the owner, owning group
// and other entries; a folder without a default list gives none). Throws PlatformError naming the
// path when the list cannot be read.
std::vector<Entry> read(const std::string& nativePath, Kind kind);

// Makes the list of that kind exactly `entries` (owner, owning group, other, named entries); the
// mask is recalculated when there are named entries. Throws PlatformError naming the path.
void write(const std::string& nativePath, Kind kind, const std::vector<Entry>& entries);

// The folder no longer has a default list; throws PlatformError naming the path.
void removeDefault(const std::string& nativePath);

}  // namespace platform::security::posix_acl
