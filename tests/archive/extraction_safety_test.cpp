// Extraction never writes outside its destination: hostile entry names, links leading out, and
// links planted in the destination before the extraction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/kel_api.h"
#include "platform/child_process.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
using namespace archivetest;

namespace {

// File-scope state for answerReplace, reset in SetUp so one test's answers and counts do not carry
// into the next.
int replaceQuestions = 0;
int32_t replaceAnswer = 4;
// The replace callback ignores its ten arguments, counts each question and returns the current
// answer.
int32_t answerReplace(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                      intptr_t) {
    ++replaceQuestions;
    return replaceAnswer;
}

class ExtractionSafetyTest : public ::testing::Test {
protected:
    // The destination sits two levels down in "deep/out" so that link targets with "../.." still
    // land inside the sandbox, where outsideOfDestination can see them.
    void SetUp() override {
        replaceQuestions = 0;
        replaceAnswer = 4;
        destination = sandbox.root() + "/deep/out";
        outside = sandbox.root() + "/outside";
        fs::create_directories(outside);
        sandbox.writeFile(outside + "/keep.txt", "precious\n");
    }

    // Extracts the whole archive with no password or progress callback and returns the last error,
    // while checking that a nonzero result and a zero error go together.
    int32_t extract(const std::string& archive, KelCallbackC replace = nullptr) {
        int32_t result = ExtractArchive(windowsPath(archive).c_str(), 1, windowsPath(destination).c_str(), nullptr, 0,
                                        nullptr, nullptr, nullptr, nullptr, replace);
        int32_t error = GetLastArchiveError(0);
        EXPECT_EQ(result != 0, error == 0);
        return error;
    }

    // Everything in the sandbox except the archives, the source folders and the destination.
    std::map<std::string, std::string> outsideOfDestination() {
        std::map<std::string, std::string> found;
        for (const auto& [name, contents] : treeContents(sandbox.root()))
            if (name.rfind("deep/", 0) != 0 && name.rfind("src", 0) != 0 && name.find(".7z") == std::string::npos)
                found[name] = contents;
        return found;
    }

    // An archive of a folder made with 7zz, links stored as links.
    std::string archiveOf(const std::function<void(const fs::path&)>& fill, std::vector<std::string> switches = {}) {
        // The counter gives each call its own source folder and archive, so several archives can
        // be made within one test.
        fs::path folder = sandbox.root() + "/src" + std::to_string(counter);
        fs::create_directories(folder);
        fill(folder);
        std::string archive = sandbox.root() + "/a" + std::to_string(counter++) + ".7z";
        switches.push_back("-snl");
        make7z(archive, folder.string(), switches);
        return archive;
    }

    // With viaProgram, the switches of a filter method that only the 7zz program decodes.
    static std::vector<std::string> decodedBy(bool viaProgram) {
        // Swap4 needs 7zz, while the default switches give an archive libarchive reads, so each
        // safety check runs once along each path.
        return viaProgram ? std::vector<std::string>{"-m0=Swap4", "-m1=LZMA2"} : std::vector<std::string>{};
    }

    // a.txt and sub/link, a link to target.
    std::string archiveWithLink(const std::string& target, bool viaProgram) {
        return archiveOf(
            [&](const fs::path& folder) {
                std::ofstream(folder / "a.txt") << "first\n";
                fs::create_directories(folder / "sub");
                fs::create_symlink(target, folder / "sub" / "link");
            },
            decodedBy(viaProgram));
    }

    testsupport::Sandbox sandbox;
    std::string destination, outside;
    int counter = 0;
};

// Each hostile name goes second in a two-entry archive, so the test shows that entry names are
// checked for the whole archive before the first file is written.
TEST_F(ExtractionSafetyTest, HostileNamesAreRefusedBeforeAnythingIsWritten) {
    const std::vector<std::string> hostile = {"../../escaped.txt", "..\\..\\escaped.txt", "ok\\..\\..\\escaped.txt",
                                              "/tmp/absolute.txt", "\\absolute.txt", "C:\\drive.txt", "c:relative.txt"};
    auto before = outsideOfDestination();
    for (const auto& name : hostile) {
        // The same archive path is rewritten on every pass.
        std::string archive = sandbox.root() + "/hostile.7z";
        // A harmless entry first: it must not be written either.
        writeArchiveWithNames(archive, {"first.txt", name});
        EXPECT_EQ(extract(archive), KEL_ERROR_UNSAFE_ENTRY) << name;
        EXPECT_FALSE(fs::exists(destination + "/first.txt")) << name;
        EXPECT_EQ(outsideOfDestination(), before) << name;
    }
}

TEST_F(ExtractionSafetyTest, LinksLeadingOutAreRefusedAndInnerLinksBecomePlainFiles) {
    auto before = outsideOfDestination();
    // Each target leaves the destination when read from sub: "/etc/passwd" is absolute,
    // "../../outside" climbs two levels from sub past the root, "../sub/../../x" goes sub, root,
    // sub, root, then above, and the last is an absolute path into the outside folder.
    for (const std::string& target : std::vector<std::string>{"/etc/passwd", "../../outside", "../sub/../../x", outside + "/keep.txt"}) {
        for (bool viaProgram : {false, true}) {
            // The destination is cleared each time so a.txt could only come from this run.
            fs::remove_all(destination);
            std::string archive = archiveWithLink(target, viaProgram);
            EXPECT_EQ(extract(archive), KEL_ERROR_UNSAFE_ENTRY) << target << (viaProgram ? " (7zz)" : "");
            // a.txt comes before the link, so its absence shows the whole archive is refused
            // before any writing.
            EXPECT_FALSE(fs::exists(destination + "/a.txt")) << target;
            EXPECT_EQ(outsideOfDestination(), before) << target;
        }
    }

    for (bool viaProgram : {false, true}) {
        fs::remove_all(destination);
        // From sub, "../a.txt" reaches a.txt inside the destination, so the extraction succeeds
        // and the link is written as a regular file holding its target text.
        std::string archive = archiveWithLink("../a.txt", viaProgram);
        ASSERT_EQ(extract(archive), 0);
        auto files = treeContents(destination);
        EXPECT_EQ(files["sub/link"], "../a.txt") << "written as a file holding the link's target";
        EXPECT_FALSE(fs::is_symlink(destination + "/sub/link"));
    }
}

TEST_F(ExtractionSafetyTest, LinksAlreadyInTheDestinationAreReplacedNotFollowed) {
    for (bool viaProgram : {false, true}) {
        fs::remove_all(destination);
        fs::create_directories(destination);
        // A file link and a folder link are planted where the archive's file.txt and sub go;
        // following either would overwrite keep.txt outside.
        fs::create_symlink(outside + "/keep.txt", destination + "/file.txt");
        fs::create_symlink(outside, destination + "/sub");
        std::string archive = archiveOf(
            [](const fs::path& folder) {
                std::ofstream(folder / "file.txt") << "from the archive\n";
                fs::create_directories(folder / "sub");
                std::ofstream(folder / "sub" / "keep.txt") << "from the archive\n";
            },
            decodedBy(viaProgram));
        auto before = outsideOfDestination();
        ASSERT_EQ(extract(archive), 0) << (viaProgram ? "7zz" : "libarchive");
        EXPECT_EQ(outsideOfDestination(), before);
        auto files = treeContents(destination);
        EXPECT_EQ(files["file.txt"], "from the archive\n");
        EXPECT_EQ(files["sub/keep.txt"], "from the archive\n");
        // Both paths must end as a real file and a real folder, and keep.txt outside must still
        // say "precious".
        EXPECT_FALSE(fs::is_symlink(destination + "/file.txt"));
        EXPECT_FALSE(fs::is_symlink(destination + "/sub"));
    }
}

TEST_F(ExtractionSafetyTest, ExistingFilesAreReplacedAsTheCallbackAnswers) {
    for (bool viaProgram : {false, true}) {
        std::string archive = archiveOf(
            [](const fs::path& folder) {
                std::ofstream(folder / "one.txt") << "new one\n";
                std::ofstream(folder / "two.txt") << "new two\n";
            },
            decodedBy(viaProgram));
        // Each round starts with both files present with old contents and the question count at
        // zero.
        auto prepare = [&] {
            fs::remove_all(destination);
            sandbox.writeFile(destination + "/one.txt", "old one\n");
            sandbox.writeFile(destination + "/two.txt", "old two\n");
            replaceQuestions = 0;
        };

        prepare();
        replaceAnswer = 1;  // anything but "yes to all" keeps the file
        ASSERT_EQ(extract(archive, answerReplace), 0);
        // Without "yes to all" the callback is asked once for each of the two existing files.
        EXPECT_EQ(replaceQuestions, 2);
        EXPECT_EQ(treeContents(destination)["one.txt"], "old one\n");

        prepare();
        replaceAnswer = 4;  // yes to all: asked once
        ASSERT_EQ(extract(archive, answerReplace), 0);
        // "Yes to all" answers for the remaining file too, so the second file is replaced without
        // asking.
        EXPECT_EQ(replaceQuestions, 1);
        EXPECT_EQ(treeContents(destination)["two.txt"], "new two\n");

        prepare();
        ASSERT_EQ(extract(archive), 0) << "without the callback files are replaced";
        EXPECT_EQ(treeContents(destination)["one.txt"], "new one\n");
    }
}

TEST_F(ExtractionSafetyTest, UnwritableDestinationIsAWriteError) {
    // "deep" is made a regular file, so the destination "deep/out" cannot be created.
    sandbox.writeFile(sandbox.root() + "/deep", "a file where the destination's parent should be");
    std::string archive = sandbox.root() + "/plain.7z";
    writeArchiveWithNames(archive, {"a.txt"});
    EXPECT_EQ(extract(archive), KEL_ERROR_WRITE);
}

}  // namespace
