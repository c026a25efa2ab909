// The parts of the archive library that decide on their own: entry path rules, the 7-Zip
// program's listing and progress output, target selection, and how a password reaches 7zz.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive_error.h"
#include "archive/entry_path.h"
#include "archive/list_archive.h"
#include "archive/program_progress.h"
#include "archive/seven_zip_program.h"
#include "archive/target_selection.h"
#include "archive/technical_listing.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

// Runs the operation and returns the code of the kel::ArchiveError it throws, or 0 when it returns
// normally; any other exception type passes through to the test.
int32_t errorCodeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const kel::ArchiveError& error) {
        return error.code();
    }
    return 0;
}

// safeRelativePath splits a name on both "/" and "\" into plain components, dropping "." and empty
// ones, while listingPath gives the same components joined by "\"; e.g. "./a//b/" becomes
// {"a","b"} and "a\b".
TEST(EntryPath, SafeNamesAndTheirListingForm) {
    struct Case {
        const char* name;
        std::vector<std::string> path;
        const char* listing;
    };
    // Only a whole ".." component is special: "..name" and "x.." stay ordinary names, and a colon
    // after more than one letter ("ab:c") is kept as part of the name.
    for (const Case& c : {Case{"a/b/c.txt", {"a", "b", "c.txt"}, "a\\b\\c.txt"},
                          Case{"a\\b\\c.txt", {"a", "b", "c.txt"}, "a\\b\\c.txt"},
                          Case{"./a//b/", {"a", "b"}, "a\\b"},
                          Case{"dir/", {"dir"}, "dir"},
                          Case{"..name/x..", {"..name", "x.."}, "..name\\x.."},
                          Case{"ab:c", {"ab:c"}, "ab:c"}}) {
        EXPECT_EQ(kel::safeRelativePath(c.name), c.path) << c.name;
        EXPECT_EQ(kel::listingPath(c.name), c.listing) << c.name;
    }
    // Each of these is refused with KEL_ERROR_UNSAFE_ENTRY: parent steps that climb out, rooted or
    // UNC paths, drive letters with or without a separator ("c:x"), and names that leave no
    // component at all ("", ".", "./").
    for (const char* unsafe : {"..", "../x", "a/../../x", "a\\..\\x", "/etc/passwd", "\\x", "\\\\server\\share\\x",
                               "C:\\x", "c:x", "", ".", "./"})
        EXPECT_EQ(errorCodeOf([&] { kel::safeRelativePath(unsafe); }), KEL_ERROR_UNSAFE_ENTRY) << unsafe;
}

// linkLeadsOutside resolves the target from the folder holding the link, which is the link's path
// minus its last component.
TEST(EntryPath, LinksLeadingOutside) {
    struct Case {
        std::vector<std::string> link;
        const char* target;
        bool outside;
    };
    // Traced for {"a","b","link"} and "./../c/../../x": start in a/b, "." stays, ".." gives a, "c"
    // gives a/c, ".." gives a, ".." gives the root, so x is inside and the answer is false. An
    // empty target counts as outside.
    for (const Case& c : {Case{{"link"}, "file", false}, Case{{"a", "link"}, "../file", false},
                          Case{{"a", "link"}, "../../file", true}, Case{{"link"}, "a/../../file", true},
                          Case{{"a", "b", "link"}, "./../c/../../x", false}, Case{{"link"}, "/etc/passwd", true},
                          Case{{"link"}, "C:\\Windows", true}, Case{{"a", "link"}, "..\\..\\x", true},
                          Case{{"link"}, "", true}})
        EXPECT_EQ(kel::linkLeadsOutside(c.link, c.target), c.outside) << c.target;
}

// Blank lines separate entries and lines without " = ", such as the password prompt, are skipped;
// empty values ("CRC = ", "Packed Size = ") must not break parsing.
TEST(TechnicalListing, ReadsEntriesFromThe7ZipProgramsListing) {
    const char* text =
        "Enter password (will not be echoed):\n"
        "Path = docs\n"
        "Size = 0\n"
        "Packed Size = 0\n"
        "Modified = 2001-02-03 04:05:06.1234567\n"
        "Attributes = D drwxr-xr-x\n"
        "CRC = \n"
        "\n"
        "Path = docs/read me.txt\n"
        "Size = 1234\n"
        "Packed Size = 99\n"
        "Modified = 2001-02-03 04:05:06\n"
        "Attributes = RA -r--r--r--\n"
        "\n"
        "Path = link\n"
        "Size = 11\n"
        "Packed Size = \n"
        "Attributes = A lrwxrwxrwx\n"
        "\n"
        "Path = old\n"
        "Folder = +\n"
        "Size = 0\n";
    // The parser turns "Modified" as a local time, so the test pins the time zone to UTC inside
    // the sandbox.
    testsupport::Sandbox sandbox;
    sandbox.setEnv("TZ", "UTC0");
    auto items = kel::parseTechnicalListing(text);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].path, "docs");
    EXPECT_TRUE(items[0].isFolder);
    // The "D" letter in Attributes maps to 0x10; the entry is also taken as a folder from it.
    EXPECT_EQ(items[0].attributes, 0x10u);
    // File times are 100-nanosecond ticks counted from 1601: the Unix seconds plus 11644473600,
    // times 10000000, plus the seven fractional digits 1234567.
    EXPECT_EQ(items[0].fileTime, (981173106ull + 11644473600ull) * 10000000ull + 1234567);
    // name keeps the listing's "/" form, while path is the "\" form used for matching and for the
    // exported entries.
    EXPECT_EQ(items[1].name, "docs/read me.txt");
    EXPECT_EQ(items[1].path, "docs\\read me.txt");
    EXPECT_EQ(items[1].size, 1234u);
    EXPECT_EQ(items[1].packedSize, 99u);
    // "RA" gives 0x21 (0x01 plus 0x20) and the "-r--r--r--" mode string gives permissions 0444.
    EXPECT_EQ(items[1].attributes, 0x21u);
    EXPECT_EQ(items[1].permissions, 0444u);
    EXPECT_FALSE(items[1].isFolder);
    EXPECT_TRUE(items[2].isLink);
    // An entry with no Modified line keeps fileTime 0.
    EXPECT_EQ(items[2].fileTime, 0u);
    // The "Folder = +" line alone marks the last entry as a folder, without any "D" attribute.
    EXPECT_TRUE(items[3].isFolder);
}

TEST(TechnicalListing, ModifiedTimesAreLocalTimes) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("TZ", "JST-9");
    // In JST-9, nine hours ahead of UTC, 13:05:06 local is 04:05:06 UTC, so the expected value
    // equals the UTC case's time without the fraction.
    auto items = kel::parseTechnicalListing("Path = x\nModified = 2001-02-03 13:05:06\n");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].fileTime, (981173106ull + 11644473600ull) * 10000000ull);
}

// parseProgressPiece reads one piece of 7zz's redrawn progress output: an optional leading
// percentage, an optional file count, and an entry name after " - ".
TEST(ProgramProgress, PercentagesAndEntryNames) {
    struct Case {
        const char* piece;
        std::optional<int> percent;
        std::optional<std::string> entry;
    };
    // " 66% 12 - sub/file name.txt" gives 66 and "sub/file name.txt" with its spaces kept; blank
    // pieces, the closing "Everything is Ok" and listing lines such as "Path = a.7z" give neither
    // a percentage nor a name.
    for (const Case& c : {Case{"  0%", 0, std::nullopt}, Case{" 45% 3", 45, std::nullopt},
                          Case{" 66% 12 - sub/file name.txt", 66, "sub/file name.txt"},
                          Case{"- emptydir/", std::nullopt, "emptydir/"}, Case{"100%", 100, std::nullopt},
                          Case{"      ", std::nullopt, std::nullopt}, Case{"Everything is Ok", std::nullopt, std::nullopt},
                          Case{"Path = a.7z", std::nullopt, std::nullopt}}) {
        auto parsed = kel::parseProgressPiece(c.piece);
        EXPECT_EQ(parsed.percent, c.percent) << c.piece;
        EXPECT_EQ(parsed.entryName, c.entry) << c.piece;
    }
}

// Targets match listing paths case-insensitively with "/" and "\" treated alike, and a matched
// folder selects everything below it.
TEST(TargetSelection, NamesMatchIgnoringCaseAndFoldersBringTheirContents) {
    kel::ArchiveListing listing;
    for (auto [path, folder] : {std::pair{"Docs", true}, std::pair{"Docs\\a.txt", false},
                                std::pair{"Docs\\Sub", true}, std::pair{"Docs\\Sub\\b.txt", false},
                                std::pair{"Docsx.txt", false}, std::pair{"c.txt", false}}) {
        kel::ArchiveItem item;
        item.path = path;
        item.isFolder = folder;
        listing.items.push_back(item);
    }
    const char* names[] = {"docs/sub"};
    // KelFileList pairs an array of name pointers with its count.
    KelFileList targets{names, 1};
    // "docs/sub" selects Docs\Sub and Docs\Sub\b.txt but neither Docs nor Docs\a.txt above it.
    EXPECT_EQ(kel::selectEntries(listing, &targets), (std::vector<bool>{false, false, true, true, false, false}));
    const char* both[] = {"DOCS", "c.txt"};
    KelFileList more{both, 2};
    // "DOCS" brings all four entries under Docs but not "Docsx.txt", since a folder's contents
    // must follow it with a separator.
    EXPECT_EQ(kel::selectEntries(listing, &more), (std::vector<bool>{true, true, true, true, false, true}));
    // A null target list selects every entry.
    EXPECT_EQ(kel::selectEntries(listing, nullptr), std::vector<bool>(6, true));
    const char* missing[] = {"Docs\\none.txt"};
    KelFileList absent{missing, 1};
    EXPECT_EQ(errorCodeOf([&] { kel::selectEntries(listing, &absent); }), KEL_ERROR_ENTRY_NOT_FOUND);
    // A list that claims three names but has no array is reported as not found rather than read.
    KelFileList broken{nullptr, 3};
    EXPECT_EQ(errorCodeOf([&] { kel::selectEntries(listing, &broken); }), KEL_ERROR_ENTRY_NOT_FOUND);
}

// Each test gets a fresh sandbox with the sample tree written to its "source" folder.
class SevenZipProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = sandbox.root() + "/source";
        archivetest::writeSampleTree(source);
    }
    testsupport::Sandbox sandbox;
    std::string source;
};

TEST_F(SevenZipProgramTest, ThePasswordNeverAppearsOnItsCommandLine) {
    const std::string password = "Sesame-4711";
    std::string archive = sandbox.root() + "/hidden.7z";
    // "-mhe=on" also encrypts the headers, so even listing needs the password.
    archivetest::make7z(archive, source, {"-p" + password, "-mhe=on"});

    kel::SevenZipProgram program(archive, "test");
    // The password is handed to the program through PasswordSource, whose second argument here is
    // null.
    kel::PasswordSource passwords(password.c_str(), nullptr);
    auto listing = program.list(archive, passwords);
    EXPECT_FALSE(listing.items.empty());

    // extract takes a confined staging folder, the subfolder to write into, and a file naming the
    // entries to extract, one per line; the file is created with 0600 and committed before 7zz
    // reads it.
    platform::ConfinedFolder root(sandbox.root());
    root.createFolder({"staging", "files"});
    auto names = root.createFile({"staging", "names.txt"}, 0600);
    names.write("readme.txt\n", 11);
    names.commit(std::nullopt);
    platform::ConfinedFolder staging(sandbox.root() + "/staging");
    program.extract(archive, passwords, staging, "files", staging.nativePath({"names.txt"}), [](int, const std::string&) {});
    EXPECT_TRUE(fs::exists(sandbox.root() + "/staging/files/readme.txt"));
    EXPECT_FALSE(program.readEntries(archive, passwords, {"readme.txt"}).empty());

    // The listing, the extraction and readEntries each start one 7zz run, and every argument of
    // all three runs is searched for the password.
    ASSERT_EQ(program.commandsRun().size(), 3u);
    for (const auto& command : program.commandsRun())
        for (const auto& argument : command) EXPECT_EQ(argument.find(password), std::string::npos) << argument;
}

// With no 7zz on the PATH, an archive of LZMA2 and BCJ2 is still read through libarchive, while
// one using the Swap4 filter cannot be opened.
TEST_F(SevenZipProgramTest, WithoutThe7ZipProgramLibarchiveStillReadsCommonMethods) {
    std::string common = sandbox.root() + "/common.7z";
    std::string swapped = sandbox.root() + "/swapped.7z";
    archivetest::make7z(common, source, {"-m0=LZMA2", "-mf=BCJ2"});
    archivetest::make7z(swapped, source, {"-m0=Swap4", "-m1=LZMA2"});
    // PATH points at a folder with no programs in it, so 7zz cannot be found from here on.
    sandbox.setEnv("PATH", sandbox.folder() + "/no-programs");
    kel::PasswordSource none(nullptr, nullptr);
    EXPECT_EQ(kel::listArchive(common, none).reader, kel::ArchiveReader::libarchive);

    std::string destination = sandbox.root() + "/out";
    // ExtractArchive returns nonzero on success; the extracted tree must match the source entry
    // for entry, byte for byte.
    EXPECT_NE(ExtractArchive(archivetest::windowsPath(common).c_str(), 1, archivetest::windowsPath(destination).c_str(),
                             nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(archivetest::treeContents(destination), archivetest::treeContents(source));
    // Swap4 is one of the filters that, without 7zz, leave the archive unreadable, so this
    // extraction returns 0.
    EXPECT_EQ(ExtractArchive(archivetest::windowsPath(swapped).c_str(), 1,
                             archivetest::windowsPath(sandbox.root() + "/out2").c_str(), nullptr, 0, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastArchiveError(0), KEL_ERROR_CANNOT_OPEN) << "a clear failure when 7zz is needed but missing";
}

}  // namespace
