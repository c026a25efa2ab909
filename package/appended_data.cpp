#include "package/appended_data.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/file_utils.h"

namespace package {
namespace {

// Header tables are read in pieces of about this size, so a hostile count cannot make one
// allocation larger than this.
constexpr std::uint64_t readPieceSize = 1u << 20;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Unsigned integers of one byte order out of a buffer; the caller has checked the bounds.
class Decoder {
public:
    explicit Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

    std::uint64_t get(std::string_view bytes, std::size_t offset, std::size_t width) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t index = bigEndian_ ? offset + i : offset + width - 1 - i;
            value = (value << 8) | static_cast<unsigned char>(bytes[index]);
        }
        return value;
    }

private:
    bool bigEndian_;
};

// The file seen through a RangeReader, refusing every range that does not lie inside it.
class ImageFile {
public:
    ImageFile(std::uint64_t size, const RangeReader& read) : size_(size), read_(read) {}

    std::uint64_t size() const { return size_; }

    bool contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    std::optional<std::string> read(std::uint64_t offset, std::uint64_t length) const {
        if (!contains(offset, length)) return std::nullopt;
        std::string bytes = read_(offset, length);
        if (bytes.size() != length) return std::nullopt;
        return bytes;
    }

    // A table of `count` entries of `entrySize` bytes at `offset`: false when it does not lie
    // inside the file or an entry cannot be read; otherwise every entry is visited in order.
    template <typename Visit>
    bool forEachEntry(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize, Visit visit) const {
        if (entrySize == 0 || offset > size_ || count > (size_ - offset) / entrySize) return false;
        const std::uint64_t entriesPerPiece = std::max<std::uint64_t>(1, readPieceSize / entrySize);
        for (std::uint64_t first = 0; first < count; first += entriesPerPiece) {
            const std::uint64_t entries = std::min(entriesPerPiece, count - first);
            const auto piece = read(offset + first * entrySize, entries * entrySize);
            if (!piece) return false;
            for (std::uint64_t i = 0; i < entries; ++i)
                visit(std::string_view(*piece).substr(static_cast<std::size_t>(i * entrySize),
                                                      static_cast<std::size_t>(entrySize)));
        }
        return true;
    }

private:
    std::uint64_t size_;
    const RangeReader& read_;
};

// PE: the section table follows the "PE\0\0" signature, the 20-byte file header and a 224-byte
// optional header; each 40-byte entry holds the raw-data size at 16 and its offset at 20.
std::optional<std::uint64_t> peImageEnd(const ImageFile& file) {
    constexpr std::uint64_t headerOffsetField = 0x3C, signatureAndFileHeader = 24, optionalHeader = 224;
    constexpr std::uint64_t sectionEntrySize = 40;
    const Decoder little(false);

    const auto dosHeader = file.read(0, headerOffsetField + 4);
    if (!dosHeader || dosHeader->compare(0, 2, "MZ") != 0) return std::nullopt;
    const std::uint64_t peOffset = little.get(*dosHeader, headerOffsetField, 4);
    const auto fileHeader = file.read(peOffset, signatureAndFileHeader);
    if (!fileHeader || fileHeader->compare(0, 4, std::string_view("PE\0\0", 4)) != 0) return std::nullopt;
    const std::uint64_t sectionCount = little.get(*fileHeader, 6, 2);

    const std::uint64_t tableOffset = peOffset + signatureAndFileHeader + optionalHeader;
    // The headers themselves belong to the image even when no section lies behind them.
    std::uint64_t end = saturatingAdd(tableOffset, sectionCount * sectionEntrySize);
    const auto visitSection = [&](std::string_view entry) {
        end = std::max(end, little.get(entry, 20, 4) + little.get(entry, 16, 4));
    };
    if (!file.forEachEntry(tableOffset, sectionCount, sectionEntrySize, visitSection)) return std::nullopt;
    return end;
}

// Field positions of one ELF class.
struct ElfLayout {
    std::uint64_t headerSize;
    std::size_t addressWidth;  // width of offsets and sizes
    std::size_t programTableOffset, sectionTableOffset;
    std::size_t programEntrySizeField, programCountField, sectionEntrySizeField, sectionCountField;
    std::uint64_t minProgramEntry, minSectionEntry;
    std::size_t segmentOffset, segmentFileSize;
    std::size_t sectionType, sectionOffset, sectionSize, sectionInfo;
};

constexpr ElfLayout elf32{.headerSize = 52, .addressWidth = 4,
                          .programTableOffset = 28, .sectionTableOffset = 32,
                          .programEntrySizeField = 42, .programCountField = 44,
                          .sectionEntrySizeField = 46, .sectionCountField = 48,
                          .minProgramEntry = 32, .minSectionEntry = 40,
                          .segmentOffset = 4, .segmentFileSize = 16,
                          .sectionType = 4, .sectionOffset = 16, .sectionSize = 20, .sectionInfo = 28};
constexpr ElfLayout elf64{.headerSize = 64, .addressWidth = 8,
                          .programTableOffset = 32, .sectionTableOffset = 40,
                          .programEntrySizeField = 54, .programCountField = 56,
                          .sectionEntrySizeField = 58, .sectionCountField = 60,
                          .minProgramEntry = 56, .minSectionEntry = 64,
                          .segmentOffset = 8, .segmentFileSize = 32,
                          .sectionType = 4, .sectionOffset = 24, .sectionSize = 32, .sectionInfo = 44};

constexpr std::uint64_t sectionTypeNull = 0, sectionTypeNoBits = 8;
constexpr std::uint64_t programCountInSectionZero = 0xFFFF;

std::optional<std::uint64_t> elfImageEnd(const ImageFile& file) {
    const auto identification = file.read(0, 16);
    if (!identification || identification->compare(0, 4, "\x7F" "ELF") != 0) return std::nullopt;
    const char elfClass = (*identification)[4], byteOrder = (*identification)[5];
    if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2)) return std::nullopt;
    const ElfLayout& layout = elfClass == 1 ? elf32 : elf64;
    const Decoder decoder(byteOrder == 2);

    const auto header = file.read(0, layout.headerSize);
    if (!header) return std::nullopt;
    auto field = [&](std::string_view bytes, std::size_t offset, std::size_t width) {
        return decoder.get(bytes, offset, width);
    };
    const std::uint64_t programTable = field(*header, layout.programTableOffset, layout.addressWidth);
    const std::uint64_t sectionTable = field(*header, layout.sectionTableOffset, layout.addressWidth);
    const std::uint64_t programEntrySize = field(*header, layout.programEntrySizeField, 2);
    const std::uint64_t sectionEntrySize = field(*header, layout.sectionEntrySizeField, 2);
    std::uint64_t programCount = field(*header, layout.programCountField, 2);
    std::uint64_t sectionCount = field(*header, layout.sectionCountField, 2);

    // Large counts are kept in section 0: the section count in its size, the segment count in its info.
    if (sectionTable != 0 && (sectionCount == 0 || programCount == programCountInSectionZero)) {
        if (sectionEntrySize < layout.minSectionEntry) return std::nullopt;
        const auto sectionZero = file.read(sectionTable, sectionEntrySize);
        if (!sectionZero) return std::nullopt;
        if (sectionCount == 0) sectionCount = field(*sectionZero, layout.sectionSize, layout.addressWidth);
        if (programCount == programCountInSectionZero) programCount = field(*sectionZero, layout.sectionInfo, 4);
    }

    std::uint64_t end = layout.headerSize;
    if (programCount > 0) {
        if (programEntrySize < layout.minProgramEntry) return std::nullopt;
        const auto visitSegment = [&](std::string_view entry) {
            end = std::max(end, saturatingAdd(field(entry, layout.segmentOffset, layout.addressWidth),
                                              field(entry, layout.segmentFileSize, layout.addressWidth)));
        };
        if (!file.forEachEntry(programTable, programCount, programEntrySize, visitSegment)) return std::nullopt;
        end = std::max(end, programTable + programCount * programEntrySize);
    }
    if (sectionCount > 0) {
        if (sectionEntrySize < layout.minSectionEntry) return std::nullopt;
        const auto visitSection = [&](std::string_view entry) {
            const std::uint64_t type = field(entry, layout.sectionType, 4);
            if (type == sectionTypeNull || type == sectionTypeNoBits) return;
            end = std::max(end, saturatingAdd(field(entry, layout.sectionOffset, layout.addressWidth),
                                              field(entry, layout.sectionSize, layout.addressWidth)));
        };
        if (!file.forEachEntry(sectionTable, sectionCount, sectionEntrySize, visitSection)) return std::nullopt;
        end = std::max(end, sectionTable + sectionCount * sectionEntrySize);
    }
    return end;
}

}  // namespace

std::uint64_t imageEnd(std::uint64_t fileSize, const RangeReader& read) {
    const ImageFile file(fileSize, read);
    if (const auto end = peImageEnd(file)) return *end;
    if (const auto end = elfImageEnd(file)) return *end;
    return fileSize;
}

std::uint64_t imageEnd(std::string_view fileBytes) {
    return imageEnd(fileBytes.size(), [fileBytes](std::uint64_t offset, std::uint64_t length) {
        return std::string(fileBytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
    });
}

std::string appendedData(const std::string& windowsPath) {
    const std::uint64_t size = platform::fileSize(windowsPath);
    const std::uint64_t end = imageEnd(size, [&windowsPath](std::uint64_t offset, std::uint64_t length) {
        return platform::readFileRange(windowsPath, offset, length);
    });
    if (end >= size) return {};
    return platform::readFileRange(windowsPath, end, size - end);
}

}  // namespace package
