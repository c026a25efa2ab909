#include "platform/com/type_library.h"

#include <cstdio>

namespace platform::com {
namespace {

constexpr std::uint32_t msftMagic = 0x5446534D;  // "MSFT"
constexpr std::uint64_t headerSize = 0x54;
constexpr std::uint32_t helpStringLibraryFlag = 0x100;  // the header is followed by one more offset
constexpr std::uint64_t segmentEntrySize = 16;          // offset, length, two reserved words
constexpr std::uint64_t segmentCount = 15;
constexpr std::uint32_t segmentMarker = 0x0F;           // the last reserved word of a directory entry
constexpr std::uint64_t typeInfoSize = 0x64;
constexpr std::uint64_t nameIntroSize = 12;             // type reference, hash link, length word

enum Segment { typeInfoTable = 0, importInfo = 1, guidTable = 5, nameTable = 7, stringTable = 8 };

// Little-endian reads that stay inside a byte range: every read outside it gives nothing.
class ByteRange {
public:
    ByteRange() = default;
    explicit ByteRange(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::string_view> slice(std::int64_t at, std::int64_t length) const {
        if (at < 0 || length < 0 || static_cast<std::uint64_t>(at) > bytes_.size() ||
            static_cast<std::uint64_t>(length) > bytes_.size() - static_cast<std::uint64_t>(at))
            return std::nullopt;
        return bytes_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    }
    std::optional<std::uint32_t> u32(std::int64_t at) const { return number(at, 4); }
    std::optional<std::int32_t> i32(std::int64_t at) const {
        auto value = u32(at);
        if (!value) return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }
    std::optional<std::uint32_t> u16(std::int64_t at) const { return number(at, 2); }

private:
    std::optional<std::uint32_t> number(std::int64_t at, int size) const {
        auto bytes = slice(at, size);
        if (!bytes) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>((*bytes)[i]);
        return value;
    }

    std::string_view bytes_;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from the 16 bytes of a GUID as Windows stores it.
std::optional<std::string> guidText(const ByteRange& guids, std::int64_t at) {
    auto bytes = guids.slice(at, 16);
    if (!bytes) return std::nullopt;
    ByteRange guid(*bytes);
    auto byteAt = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>((*bytes)[i])); };
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", *guid.u32(0),
                  *guid.u16(4), *guid.u16(6), byteAt(8), byteAt(9), byteAt(10), byteAt(11), byteAt(12),
                  byteAt(13), byteAt(14), byteAt(15));
    return std::string(text);
}

// A name of the name table: a 12-byte introduction whose ninth byte is the length, then the bytes.
// A negative offset stands for no name. Offsets are taken in 64 bits so that sums stay exact.
std::optional<std::string> nameAt(const ByteRange& names, std::int64_t at) {
    if (at < 0) return std::string();
    auto length = names.u32(at + 8);
    if (!length) return std::nullopt;
    auto text = names.slice(at + static_cast<std::int64_t>(nameIntroSize), *length & 0xFF);
    if (!text) return std::nullopt;
    return std::string(*text);
}

// A string of the string table: a 16-bit length, then the bytes. A negative offset: no string.
std::optional<std::string> stringAt(const ByteRange& strings, std::int64_t at) {
    if (at < 0) return std::string();
    auto length = strings.u16(at);
    if (!length) return std::nullopt;
    auto text = strings.slice(at + 2, *length);
    if (!text) return std::nullopt;
    return std::string(*text);
}

// The segment of a directory entry; an absent segment (offset -1) is empty.
std::optional<ByteRange> segment(const ByteRange& file, std::int64_t directory, Segment which) {
    const std::int64_t entry = directory + static_cast<std::int64_t>(which * segmentEntrySize);
    auto offset = file.i32(entry);
    auto length = file.i32(entry + 4);
    if (!offset || !length) return std::nullopt;
    if (*offset == -1) return ByteRange();
    auto bytes = file.slice(*offset, *length);
    if (!bytes) return std::nullopt;
    return ByteRange(*bytes);
}

struct Tables {
    ByteRange typeInfos, guids, names, strings;
};

// One type record: its kind, and for an interface or dispatch type that carries an IID the IID,
// name and flags. Nothing when the record or what it points to lies outside the tables.
std::optional<TypeLibraryInterface> readType(const Tables& tables, std::int64_t at) {
    auto record = tables.typeInfos.slice(at, static_cast<std::int64_t>(typeInfoSize));
    if (!record) return std::nullopt;
    const ByteRange typeInfo(*record);
    TypeLibraryInterface type;
    type.kind = static_cast<int>(*typeInfo.u32(0x00) & 0xF);
    const std::int32_t guidOffset = *typeInfo.i32(0x2C);
    if ((type.kind != interfaceKind && type.kind != dispatchKind) || guidOffset < 0) return type;
    auto iid = guidText(tables.guids, guidOffset);
    auto name = nameAt(tables.names, *typeInfo.i32(0x34));
    if (!iid || !name) return std::nullopt;
    type.iid = std::move(*iid);
    type.name = std::move(*name);
    type.flags = *typeInfo.u32(0x30);
    return type;
}

}  // namespace

std::optional<TypeLibraryFacts> readTypeLibrary(std::string_view bytes) {
    const ByteRange file(bytes);
    if (file.slice(0, static_cast<std::int64_t>(headerSize)) == std::nullopt || *file.u32(0) != msftMagic)
        return std::nullopt;
    const std::uint32_t systemFlags = *file.u32(0x14);
    const std::int32_t typeInfoCount = *file.i32(0x20);
    const std::int64_t typeInfoOffsets =
        static_cast<std::int64_t>(headerSize) + ((systemFlags & helpStringLibraryFlag) ? 4 : 0);
    const std::int64_t directory = typeInfoOffsets + std::int64_t{4} * typeInfoCount;
    if (typeInfoCount < 0 ||
        !file.slice(directory, static_cast<std::int64_t>(segmentCount * segmentEntrySize)))
        return std::nullopt;
    for (Segment marked : {typeInfoTable, importInfo})
        if (*file.u32(directory + static_cast<std::int64_t>(marked * segmentEntrySize) + 12) != segmentMarker)
            return std::nullopt;

    auto typeInfos = segment(file, directory, typeInfoTable);
    auto guids = segment(file, directory, guidTable);
    auto names = segment(file, directory, nameTable);
    auto strings = segment(file, directory, stringTable);
    if (!typeInfos || !guids || !names || !strings) return std::nullopt;
    const Tables tables{*typeInfos, *guids, *names, *strings};

    TypeLibraryFacts facts;
    auto libid = guidText(tables.guids, *file.i32(0x08));
    auto name = nameAt(tables.names, *file.i32(0x38));
    auto helpString = stringAt(tables.strings, *file.i32(0x24));
    auto helpFile = stringAt(tables.strings, *file.i32(0x3C));
    if (!libid || !name || !helpString || !helpFile) return std::nullopt;
    facts.libid = std::move(*libid);
    facts.name = std::move(*name);
    facts.helpString = std::move(*helpString);
    facts.helpFile = std::move(*helpFile);
    // The word at 0x0C is 0x409 when the library names no locale; the library's own locale,
    // 0 for a neutral one, is the word after it.
    facts.lcid = *file.u32(0x10);
    facts.systemKind = static_cast<int>(systemFlags & 0xF);
    const std::uint32_t version = *file.u32(0x18);
    facts.major = version & 0xFFFF;
    facts.minor = version >> 16;
    facts.libraryFlags = *file.u32(0x1C) & 0xFFFF;

    for (std::int32_t i = 0; i < typeInfoCount; ++i) {
        auto type = readType(tables, *file.i32(typeInfoOffsets + std::int64_t{4} * i));
        if (!type) return std::nullopt;
        if (!type->iid.empty()) facts.interfaces.push_back(std::move(*type));
    }
    return facts;
}

}  // namespace platform::com
