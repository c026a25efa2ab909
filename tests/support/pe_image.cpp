#include "tests/support/pe_image.h"

namespace pe_image {
namespace {

constexpr std::size_t peHeaderOffset = 0x40;

// A resource directory with one id entry.
void putDirectory(std::string& image, std::size_t at, std::uint32_t id, std::uint32_t offsetToData) {
    put16(image, at + 14, 1);  // NumberOfIdEntries
    put32(image, at + 16, id);
    put32(image, at + 20, offsetToData);
}

}  // namespace

void put16(std::string& image, std::size_t at, std::uint16_t value) {
    if (image.size() < at + 2) image.resize(at + 2, '\0');
    image[at] = static_cast<char>(value & 0xFF);
    image[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::string& image, std::size_t at, std::uint32_t value) {
    put16(image, at, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(image, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string build(Version version, Format format) {
    const bool plus = format == Format::Pe32Plus;
    const std::uint16_t optionalHeaderSize = plus ? 240 : 224;
    const std::size_t directoriesAt = plus ? 112 : 96;
    constexpr std::uint32_t versionInfoSize = 40 + 52;
    constexpr std::uint32_t resourceSize = 0x58 + versionInfoSize;

    std::string image(resourceFileOffset + resourceSize, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    put32(image, 0x3C, peHeaderOffset);

    image.replace(peHeaderOffset, 4, std::string("PE\0\0", 4));
    put16(image, peHeaderOffset + 4, plus ? 0x8664 : 0x14C);  // machine
    put16(image, peHeaderOffset + 6, 1);                      // one section
    put16(image, peHeaderOffset + 20, optionalHeaderSize);

    const std::size_t optional = peHeaderOffset + 24;
    put16(image, optional, plus ? 0x20B : 0x10B);
    put32(image, optional + directoriesAt - 4, 16);  // NumberOfRvaAndSizes
    put32(image, optional + directoriesAt + 16, resourceRva);
    put32(image, optional + directoriesAt + 20, resourceSize);

    const std::size_t section = optional + optionalHeaderSize;
    image.replace(section, 5, ".rsrc");
    put32(image, section + 8, resourceSize);        // VirtualSize
    put32(image, section + 12, resourceRva);        // VirtualAddress
    put32(image, section + 16, resourceSize);       // SizeOfRawData
    put32(image, section + 20, resourceFileOffset); // PointerToRawData

    putDirectory(image, resourceFileOffset, 16, subdirectory | namesDirectory);
    putDirectory(image, resourceFileOffset + namesDirectory, 1, subdirectory | 0x30);
    putDirectory(image, resourceFileOffset + 0x30, 0x409, 0x48);
    put32(image, resourceFileOffset + 0x48, resourceRva + 0x58);  // data entry: RVA, size
    put32(image, resourceFileOffset + 0x4C, versionInfoSize);

    put16(image, versionInfoFileOffset, versionInfoSize);  // wLength
    put16(image, versionInfoFileOffset + 2, 52);           // wValueLength
    const std::string key = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i) put16(image, versionInfoFileOffset + 6 + 2 * i, key[i]);

    put32(image, fixedInfoFileOffset, 0xFEEF04BD);
    put32(image, fixedInfoFileOffset + 4, 0x00010000);
    put32(image, fixedInfoFileOffset + 8, std::uint32_t{version.major} << 16 | version.minor);
    put32(image, fixedInfoFileOffset + 12, std::uint32_t{version.release} << 16 | version.build);
    // The product version differs, so a reader that takes the wrong field is caught.
    put32(image, fixedInfoFileOffset + 16, 0x00630063);
    put32(image, fixedInfoFileOffset + 20, 0x00630063);
    return image;
}

}  // namespace pe_image
