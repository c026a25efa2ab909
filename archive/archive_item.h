#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kel {

// One entry of an archive, as either reader lists it.
struct ArchiveItem {
    std::string name;  // as the archive stores it
    std::string path;  // as listings give it (listingPath)
    bool isFolder = false;
    bool isLink = false;
    std::optional<std::string> linkTarget;  // known once read
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t fileTime = 0;
    std::uint32_t attributes = 0;                // Windows file attributes
    std::optional<unsigned> permissions;         // Unix permission bits when the archive has them
};

// Which reader can decode the archive: libarchive, or the 7-Zip program for what libarchive cannot.
enum class ArchiveReader { libarchive, sevenZipProgram };

struct ArchiveListing {
    ArchiveReader reader = ArchiveReader::libarchive;
    std::vector<ArchiveItem> items;
};

// Windows file attributes the listings use.
constexpr std::uint32_t attributeReadOnly = 0x1;
constexpr std::uint32_t attributeFolder = 0x10;
constexpr std::uint32_t attributeArchive = 0x20;

}  // namespace kel
