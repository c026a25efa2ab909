#include "script/file_version.h"
#include "tests/actions/files/file_action_fixture.h"
#include "tests/support/pe_image.h"

namespace {

// Adds nothing to FileActions; it only groups these tests under their own name.
class FileVersions : public FileActions {};

TEST_F(FileVersions, FixedFileVersionOfPe32AndPe32Plus) {
    for (const auto format : {pe_image::Format::Pe32, pe_image::Format::Pe32Plus}) {
        // The file name is the same on each pass, so the PE32+ image overwrites the PE32 one
        // before it is read.
        const std::string path = writeFile("app.exe", pe_image::build({5, 1, 2600, 2180}, format));
        EXPECT_EQ(script::fileVersion(path).text(), "5.1.2600.2180");
    }
    // 65535 in the first and third parts with zero between them checks that large and zero parts
    // both come through into the text.
    const std::string path = writeFile("max.dll", pe_image::build({65535, 0, 65535, 1}));
    EXPECT_EQ(script::fileVersion(path).text(), "65535.0.65535.1");
}

TEST_F(FileVersions, FilesWithoutVersionInformation) {
    std::string noSignature = pe_image::build({1, 2, 3, 4});
    // Zeroes the first 32-bit word of the fixed version block. The block then no longer carries
    // its signature, while the rest of the image stays valid.
    pe_image::put32(noSignature, pe_image::fixedInfoFileOffset, 0);
    std::string otherType = pe_image::build({1, 2, 3, 4});
    pe_image::put32(otherType, pe_image::typeEntryOffset, 24);  // RT_MANIFEST instead of RT_VERSION
    const std::string files[] = {
        writeFile("elf.so", std::string("\x7F" "ELF\x02\x01\x01", 7) + std::string(64, '\0')),
        writeFile("readme.txt", "MZ but not much else"),
        writeFile("empty.exe", ""),
        writeFile("nosignature.exe", noSignature),
        writeFile("othertype.exe", otherType),
        windowsPath("missing.exe"),
        "C:\\",
        "\\\\server\\share\\app.exe",
    };
    for (const std::string& path : files) EXPECT_EQ(script::fileVersion(path).text(), "0.0.0.0") << path;
}

TEST_F(FileVersions, TruncatedImagesHaveNoVersion) {
    const std::string image = pe_image::build({5, 1, 2600, 2180});
    // Every prefix shorter than the whole image, from zero bytes up to one byte short, must read
    // as having no version. ASSERT stops at the first cut length that breaks this.
    for (std::size_t length = 0; length < image.size(); ++length) {
        const std::string path = writeFile("cut.exe", image.substr(0, length));
        ASSERT_EQ(script::fileVersion(path).text(), "0.0.0.0") << "cut at " << length;
    }
}

TEST_F(FileVersions, DamagedImagesNeitherCrashNorHang) {
    const std::string image = pe_image::build({5, 1, 2600, 2180});
    // Every byte in turn set to 0xFF: offsets, counts and sizes become huge or point elsewhere.
    for (std::size_t at = 0; at < image.size(); ++at) {
        std::string damaged = image;
        damaged[at] = '\xFF';
        const std::string path = writeFile("damaged.exe", damaged);
        // The result is not checked: the case passes as long as each call returns.
        script::fileVersion(path);
    }
    // Directories pointing back at themselves or the root: the walk descends three levels and
    // finds a directory where a data entry belongs.
    for (const auto& [entry, target] : {std::pair{pe_image::typeEntryOffset, 0u},
                                        std::pair{pe_image::nameEntryOffset, pe_image::namesDirectory},
                                        std::pair{pe_image::languageEntryOffset, 0u}}) {
        std::string cyclic = image;
        // The offset word sits four bytes into a directory entry. ORing in pe_image::subdirectory
        // makes it point at a directory, here the root (0) or the name directory.
        pe_image::put32(cyclic, entry + 4, pe_image::subdirectory | target);
        EXPECT_EQ(script::fileVersion(writeFile("cyclic.exe", cyclic)).text(), "0.0.0.0") << "entry at " << entry;
    }
    std::string manyEntries = image;
    // Puts 0xFFFF in the 16-bit word 14 bytes into the root resource directory. This claims far
    // more entries than the image holds.
    pe_image::put16(manyEntries, pe_image::resourceFileOffset + 14, 0xFFFF);
    EXPECT_EQ(script::fileVersion(writeFile("many.exe", manyEntries)).text(), "0.0.0.0");
}

TEST(VersionComparison, ComparesTheFourNumbersInOrder) {
    using script::FileVersion;
    EXPECT_EQ(script::compareVersions(FileVersion{5, 1, 2600, 2180}, FileVersion{5, 1, 2600, 2180}), 0);
    EXPECT_LT(script::compareVersions(FileVersion{5, 1, 2600, 2180}, FileVersion{5, 2, 0, 0}), 0);
    EXPECT_GT(script::compareVersions(FileVersion{6, 0, 0, 0}, FileVersion{5, 65535, 65535, 65535}), 0);
    EXPECT_GT(script::compareVersions(FileVersion{1, 0, 0, 2}, FileVersion{1, 0, 0, 1}), 0);
}

TEST_F(FileVersions, GetFileVersionStoresIntoTheReferencedVariable) {
    const std::string path = writeFile("app.exe", pe_image::build({5, 1, 2600, 2180}));
    // The variable parameter is given as $V$, but the value lands in V.
    run("Get File Version", {path, "$V$"});
    EXPECT_EQ(get("V"), "5.1.2600.2180");
    // A plain name is stored upper-cased, and a missing file still stores 0.0.0.0.
    run("Get File Version", {windowsPath("missing.exe"), "plain"});
    EXPECT_EQ(get("PLAIN"), "0.0.0.0");
}

TEST_F(FileVersions, CheckFileVersionAgainstAWrittenVersion) {
    const std::string path = writeFile("app.exe", pe_image::build({5, 1, 2600, 2180}));
    const std::string none = writeFile("plain.txt", "no version");
    const struct {
        std::string file;
        const char* reference;
        const char* newer;
    } cases[] = {
        {path, "5.1.2600.1000", "TRUE"},
        {path, "5.1.2600.2180", "FALSE"},
        {path, "5.1", "TRUE"},
        {path, "6", "FALSE"},
        {path, "5.1.2600.2180.99", "FALSE"},  // numbers after the fourth are ignored
        {path, "5.1.2600.x", "TRUE"},         // a last number that is no integer counts as 0
        {path, "5.1.-1", "FALSE"},            // -1 compares as 4294967295
        {path, "5.1.2600.", "TRUE"},
        {path, "", "TRUE"},
        {none, "0.0.0.0", "FALSE"},
        {none, "", "FALSE"},
    };
    for (const auto& test : cases) {
        // With FALSE as the third parameter, the written version in the fifth parameter is the
        // reference, and the empty fourth parameter is not used.
        run("Check File Version", {"NEWER", test.file, "FALSE", "", test.reference});
        EXPECT_EQ(get("NEWER"), test.newer) << test.file << " against '" << test.reference << "'";
    }
}

TEST_F(FileVersions, CheckFileVersionAgainstAnotherFile) {
    const std::string newer = writeFile("new.dll", pe_image::build({2, 0, 0, 1}, pe_image::Format::Pe32Plus));
    const std::string older = writeFile("old.dll", pe_image::build({2, 0, 0, 0}));
    variables_.define("REFERENCE", older);
    run("Check File Version", {"NEWER", newer, "TRUE", "$REFERENCE$", "99"});
    EXPECT_EQ(get("NEWER"), "TRUE");
    run("Check File Version", {"NEWER", older, "-1", newer, ""});
    EXPECT_EQ(get("NEWER"), "FALSE");
    run("Check File Version", {"NEWER", newer, "true", windowsPath("missing.dll"), ""});
    EXPECT_EQ(get("NEWER"), "TRUE");
}

TEST_F(FileVersions, ReferenceNumberBeforeADotMustBeAnInteger) {
    const std::string path = writeFile("app.exe", pe_image::build({5, 1, 2600, 2180}));
    // Unlike the last number, every number followed by a dot must parse as an integer, or the
    // script ends.
    for (const char* reference : {"5.x.1", "..", "a.1"}) {
        try {
            run("Check File Version", {"NEWER", path, "FALSE", "", reference});
            // Reached only if run returned without throwing.
            ADD_FAILURE() << "'" << reference << "' must end the script";
        } catch (const std::exception& error) {
            // Any std::exception is accepted, as long as its message names the invalid integer.
            EXPECT_NE(std::string(error.what()).find("is not a valid integer value"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
