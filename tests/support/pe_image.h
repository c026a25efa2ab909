#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Assembles the smallest PE image that carries a version resource: DOS header, PE headers, one
// ".rsrc" section holding the resource directory (type 16 -> name 1 -> language 0x409) and a
// VS_VERSIONINFO block with its VS_FIXEDFILEINFO.
namespace pe_image {

struct Version {
    std::uint16_t major, minor, release, build;
};

enum class Format { Pe32, Pe32Plus };

// Where the builder puts things, for tests that damage them.
constexpr std::size_t resourceFileOffset = 0x200;  // the resource root directory in the file
constexpr std::uint32_t resourceRva = 0x1000;
constexpr std::uint32_t subdirectory = 0x80000000;  // high bit of an entry's OffsetToData
// The entries of the three directory levels: id, then OffsetToData (relative to the root).
constexpr std::size_t typeEntryOffset = resourceFileOffset + 16;             // 16 -> names directory
constexpr std::size_t nameEntryOffset = resourceFileOffset + 0x18 + 16;      // 1 -> languages directory
constexpr std::size_t languageEntryOffset = resourceFileOffset + 0x30 + 16;  // 0x409 -> data entry
constexpr std::uint32_t namesDirectory = 0x18;
constexpr std::size_t versionInfoFileOffset = resourceFileOffset + 0x58;
constexpr std::size_t fixedInfoFileOffset = versionInfoFileOffset + 40;

std::string build(Version version, Format format = Format::Pe32);

void put16(std::string& image, std::size_t at, std::uint16_t value);
void put32(std::string& image, std::size_t at, std::uint32_t value);

}  // namespace pe_image
