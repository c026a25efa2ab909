#include "script/file_version.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_utils.h"

// The version resource is read straight from the file's PE image: DOS header -> PE headers ->
// resource directory (type 16, name 1, first language) -> VS_VERSIONINFO -> VS_FIXEDFILEINFO.
// Every offset comes from the file, so every read is bounds-checked and the walk descends exactly
// three directory levels: a hostile file can make the lookup fail, never loop or over-allocate.
namespace script {
namespace {

constexpr std::uint32_t versionResourceType = 16;  // RT_VERSION
constexpr std::uint32_t versionResourceName = 1;   // VS_VERSION_INFO
constexpr std::uint32_t fixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t subdirectoryBit = 0x80000000;
constexpr std::uint16_t pe32Magic = 0x10B;
constexpr std::uint16_t pe32PlusMagic = 0x20B;
constexpr std::size_t resourceDirectoryIndex = 2;
constexpr std::size_t sectionHeaderSize = 40;
constexpr std::size_t fixedInfoSize = 52;
// More than the header, key and fixed part of any version resource need.
constexpr std::uint32_t versionInfoReadLimit = 1024;

// A structure that does not fit the file; ends the lookup with "no version".
class MalformedImage : public std::runtime_error {
public:
    MalformedImage() : std::runtime_error("malformed PE image") {}
};

std::uint16_t read16(const std::string& bytes, std::uint64_t at) {
    if (at + 2 > bytes.size()) throw MalformedImage();
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t read32(const std::string& bytes, std::uint64_t at) {
    return read16(bytes, at) | static_cast<std::uint32_t>(read16(bytes, at + 2)) << 16;
}

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

class PeImage {
public:
    explicit PeImage(const std::string& windowsPath) : path_(windowsPath) {}

    // Reads the headers; false when the file is no PE image with a resource directory.
    bool open() {
        const std::string dosHeader = bytesAt(0, 64);
        if (dosHeader.compare(0, 2, "MZ") != 0) return false;
        const std::uint64_t peOffset = read32(dosHeader, 0x3C);
        const std::string fileHeader = bytesAt(peOffset, 24);
        if (fileHeader.compare(0, 4, std::string("PE\0\0", 4)) != 0) return false;
        const std::uint16_t sectionCount = read16(fileHeader, 6);
        const std::uint16_t optionalHeaderSize = read16(fileHeader, 20);

        const std::string optionalHeader = bytesAt(peOffset + 24, optionalHeaderSize);
        const std::uint16_t magic = read16(optionalHeader, 0);
        if (magic != pe32Magic && magic != pe32PlusMagic) return false;
        const std::uint64_t directoriesAt = magic == pe32Magic ? 96 : 112;
        if (read32(optionalHeader, directoriesAt - 4) <= resourceDirectoryIndex) return false;
        resourceRva_ = read32(optionalHeader, directoriesAt + 8 * resourceDirectoryIndex);
        if (resourceRva_ == 0) return false;

        const std::string table = bytesAt(peOffset + 24 + optionalHeaderSize, sectionCount * sectionHeaderSize);
        for (std::size_t at = 0; at < table.size(); at += sectionHeaderSize)
            sections_.push_back({read32(table, at + 12), read32(table, at + 16), read32(table, at + 20)});
        return true;
    }

    std::uint32_t resourceRva() const { return resourceRva_; }

    // `length` bytes at a relative virtual address; they must lie in one section's file data.
    std::string bytesAtRva(std::uint64_t rva, std::uint64_t length) const {
        for (const Section& section : sections_) {
            if (rva < section.virtualAddress || rva + length > std::uint64_t{section.virtualAddress} + section.rawSize)
                continue;
            return bytesAt(std::uint64_t{section.rawOffset} + (rva - section.virtualAddress), length);
        }
        throw MalformedImage();
    }

private:
    std::string bytesAt(std::uint64_t offset, std::uint64_t length) const {
        std::string bytes = platform::readFileRange(path_, offset, length);
        if (bytes.size() != length) throw MalformedImage();
        return bytes;
    }

    std::string path_;
    std::uint32_t resourceRva_ = 0;
    std::vector<Section> sections_;
};

// The OffsetToData of the entry of the resource directory at `directoryRva` whose id matches
// (any entry when `id` is empty); nothing when no entry matches.
std::optional<std::uint32_t> findEntry(const PeImage& image, std::uint64_t directoryRva,
                                       std::optional<std::uint32_t> id) {
    const std::string header = image.bytesAtRva(directoryRva, 16);
    const std::uint32_t count = std::uint32_t{read16(header, 12)} + read16(header, 14);
    const std::string entries = image.bytesAtRva(directoryRva + 16, std::uint64_t{count} * 8);
    for (std::uint64_t at = 0; at < entries.size(); at += 8) {
        const std::uint32_t name = read32(entries, at);
        if (!id || name == *id) return read32(entries, at + 4);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> subdirectory(std::optional<std::uint32_t> offsetToData) {
    if (!offsetToData || !(*offsetToData & subdirectoryBit)) return std::nullopt;
    return *offsetToData & ~subdirectoryBit;
}

// The VS_VERSIONINFO block of the image: type, then name, then its first language.
std::optional<std::string> versionInfoBlock(const PeImage& image) {
    const std::uint64_t root = image.resourceRva();
    const auto names = subdirectory(findEntry(image, root, versionResourceType));
    if (!names) return std::nullopt;
    const auto languages = subdirectory(findEntry(image, root + *names, versionResourceName));
    if (!languages) return std::nullopt;
    const auto dataEntry = findEntry(image, root + *languages, std::nullopt);
    if (!dataEntry || (*dataEntry & subdirectoryBit)) return std::nullopt;

    const std::string entry = image.bytesAtRva(root + *dataEntry, 16);
    const std::uint32_t size = std::min(read32(entry, 4), versionInfoReadLimit);
    return image.bytesAtRva(read32(entry, 0), size);
}

// VS_VERSIONINFO: wLength, wValueLength, wType, the UTF-16 key with its NUL, padding to 32 bits,
// then VS_FIXEDFILEINFO.
std::optional<FileVersion> fixedFileVersion(const std::string& block) {
    std::uint64_t at = 6;
    while (read16(block, at) != 0) at += 2;
    const std::uint64_t fixedInfo = (at + 2 + 3) & ~std::uint64_t{3};
    if (fixedInfo + fixedInfoSize > block.size() || read32(block, fixedInfo) != fixedInfoSignature)
        return std::nullopt;
    const std::uint32_t mostSignificant = read32(block, fixedInfo + 8);
    const std::uint32_t leastSignificant = read32(block, fixedInfo + 12);
    return FileVersion{static_cast<std::uint16_t>(mostSignificant >> 16),
                       static_cast<std::uint16_t>(mostSignificant & 0xFFFF),
                       static_cast<std::uint16_t>(leastSignificant >> 16),
                       static_cast<std::uint16_t>(leastSignificant & 0xFFFF)};
}

}  // namespace

std::string FileVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
           std::to_string(build);
}

FileVersion fileVersion(const std::string& windowsPath) {
    try {
        PeImage image(windowsPath);
        if (!image.open()) return {};
        const auto block = versionInfoBlock(image);
        if (!block) return {};
        return fixedFileVersion(*block).value_or(FileVersion{});
    } catch (const std::exception&) {
        // Unreadable, truncated or malformed: a file without version information.
        return {};
    }
}

int compareVersions(const FileVersion& left, const FileVersion& right) {
    const std::array<std::uint16_t, 4> a{left.major, left.minor, left.release, left.build};
    const std::array<std::uint16_t, 4> b{right.major, right.minor, right.release, right.build};
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace script
