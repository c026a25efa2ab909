#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "package/appended_data.h"
#include "platform/file_utils.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"

namespace {

// Writes an unsigned integer of `width` bytes at `offset`, growing the buffer as needed.
void put(std::string& bytes, std::size_t offset, std::uint64_t value, std::size_t width, bool bigEndian = false) {
    if (bytes.size() < offset + width) bytes.resize(offset + width, '\0');
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t index = bigEndian ? offset + width - 1 - i : offset + i;
        bytes[index] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A 32-bit PE with its headers at 0x80, the section table at 0x80 + 24 + 224 and two sections
// whose raw data ends at 0x500.
std::string syntheticPe(std::uint64_t sectionCount = 2) {
    std::string pe = "MZ";
    put(pe, 0x3C, 0x80, 4);
    pe.resize(0x80);
    pe += std::string("PE\0\0", 4);
    put(pe, 0x80 + 6, sectionCount, 2);
    const std::size_t table = 0x80 + 24 + 224;
    put(pe, table + 16, 0x200, 4);            // .text: 0x200 bytes at 0x200
    put(pe, table + 20, 0x200, 4);
    put(pe, table + 40 + 16, 0x100, 4);       // .data: 0x100 bytes at 0x400
    put(pe, table + 40 + 20, 0x400, 4);
    pe.resize(0x500, 'x');
    return pe;
}

// An ELF with one segment covering the first 0x100 bytes and no sections.
std::string syntheticElf(bool is64, bool bigEndian) {
    std::string elf = "\x7F" "ELF";
    elf += static_cast<char>(is64 ? 2 : 1);
    elf += static_cast<char>(bigEndian ? 2 : 1);
    elf += '\x01';
    const std::size_t headerSize = is64 ? 64 : 52, address = is64 ? 8 : 4;
    const std::size_t programEntry = is64 ? 56 : 32;
    put(elf, is64 ? 32 : 28, headerSize, address, bigEndian);           // program table offset
    put(elf, is64 ? 54 : 42, programEntry, 2, bigEndian);
    put(elf, is64 ? 56 : 44, 1, 2, bigEndian);                          // one segment
    put(elf, headerSize + (is64 ? 8 : 4), 0, address, bigEndian);       // its file offset
    put(elf, headerSize + (is64 ? 32 : 16), 0x100, address, bigEndian); // its file size
    elf.resize(0x100, 'e');
    return elf;
}

TEST(ImageEnd, PeIsTheLargestSectionEnd) {
    EXPECT_EQ(package::imageEnd(syntheticPe()), 0x500u);
    EXPECT_EQ(package::imageEnd(syntheticPe() + "tail"), 0x500u);
}

TEST(ImageEnd, ElfOfEitherClassAndByteOrder) {
    for (bool is64 : {false, true})
        for (bool bigEndian : {false, true})
            EXPECT_EQ(package::imageEnd(syntheticElf(is64, bigEndian) + "tail"), 0x100u)
                << "64-bit " << is64 << ", big-endian " << bigEndian;
}

TEST(ImageEnd, ElfSectionsWithoutFileDataDoNotCount) {
    std::string elf = syntheticElf(true, false);
    put(elf, 40, 0x40 + 56, 8);  // section table right after the program header
    put(elf, 58, 64, 2);
    put(elf, 60, 2, 2);
    elf.replace(0x40 + 56, 2 * 64, 2 * 64, '\0');  // section 0 is the null section
    const std::size_t bss = 0x40 + 56 + 64;
    put(elf, bss + 4, 8, 4);      // SHT_NOBITS far beyond the file
    put(elf, bss + 24, 0x10000, 8);
    put(elf, bss + 32, 0x10000, 8);
    EXPECT_EQ(package::imageEnd(elf + "tail"), 0x100u);
    put(elf, bss + 4, 1, 4);      // the same as SHT_PROGBITS lies beyond the file
    EXPECT_EQ(package::imageEnd(elf + "tail"), 0x20000u);
}

TEST(ImageEnd, HostileHeadersGiveNoAppendedData) {
    std::string hugePeCount = syntheticPe(0xFFFF) + "tail";
    EXPECT_EQ(package::imageEnd(hugePeCount), hugePeCount.size());

    std::string farPeHeader = syntheticPe() + "tail";
    put(farPeHeader, 0x3C, 0xFFFFFFF0, 4);
    EXPECT_EQ(package::imageEnd(farPeHeader), farPeHeader.size());

    std::string hugeElfCount = syntheticElf(true, false) + "tail";
    put(hugeElfCount, 56, 0xFFFE, 2);
    EXPECT_EQ(package::imageEnd(hugeElfCount), hugeElfCount.size());

    // Extended section count (kept in section 0) of 2^40 entries.
    std::string extendedCount = syntheticElf(true, false);
    put(extendedCount, 40, 0x40 + 56, 8);
    put(extendedCount, 58, 64, 2);
    put(extendedCount, 0x40 + 56 + 32, std::uint64_t{1} << 40, 8);
    extendedCount += "tail";
    EXPECT_EQ(package::imageEnd(extendedCount), extendedCount.size());

    std::string farTable = syntheticElf(false, true) + "tail";
    put(farTable, 28, 0xFFFFFFF0, 4, true);
    EXPECT_EQ(package::imageEnd(farTable), farTable.size());

    EXPECT_EQ(package::imageEnd("plain text, not an image"), 24u);
}

TEST(ImageEnd, EveryTruncationIsHandled) {
    for (const std::string& image : {syntheticPe(), syntheticElf(true, true), syntheticElf(false, false)})
        for (std::size_t cut = 0; cut < image.size(); ++cut)
            EXPECT_GE(package::imageEnd(image.substr(0, cut)), cut) << "cut at " << cut;
}

TEST(AppendedData, ReadsTheTailOfAPeFile) {
    testsupport::Sandbox sandbox;
    const std::string withTail = sandbox.writeFile(sandbox.root() + "/with.exe", syntheticPe() + "DATABASE\r\n");
    const std::string without = sandbox.writeFile(sandbox.root() + "/without.exe", syntheticPe());
    EXPECT_EQ(package::appendedData(platform::toWindowsPath(withTail)), "DATABASE\r\n");
    EXPECT_EQ(package::appendedData(platform::toWindowsPath(without)), "");
}

TEST(AppendedData, ReadsTheTailOfARealElfFile) {
    testsupport::Sandbox sandbox;
    const std::string program = platform::readFile(platform::toWindowsPath(PACKAGE_TESTS_BINARY));
    ASSERT_FALSE(program.empty());
    const std::string copy = sandbox.writeFile(sandbox.root() + "/copy.bin", program);
    const std::string appended = std::string("lang\r\n\0\xFF", 8);
    const std::string withTail = sandbox.writeFile(sandbox.root() + "/tail.bin", program + appended);
    EXPECT_EQ(package::appendedData(platform::toWindowsPath(copy)), "");
    EXPECT_EQ(package::appendedData(platform::toWindowsPath(withTail)), appended);
}

TEST(AppendedData, NonImageHasNone) {
    testsupport::Sandbox sandbox;
    const std::string text = sandbox.writeFile(sandbox.root() + "/notes.txt", "just text\r\n");
    EXPECT_EQ(package::appendedData(platform::toWindowsPath(text)), "");
}

}  // namespace
