/*
 * Exercises the Windows-style path functions over a sandboxed file system. Each test builds a
 * testsupport::Sandbox, and drive C: paths are expected to land under its root(). The test calls
 * platform functions with backslash paths, then checks the effect with std::filesystem on native
 * paths. The expectations show that name lookups ignore case, that UNC paths and unmapped drives
 * such as Q: are never resolved, and that failures come back either as false or as a
 * platform::PlatformError whose text names the Windows path. The private-file tests also pin down
 * owner-only permissions and the refusal of links and foreign files.
 */
#include "platform/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/platform_error.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

// Runs the operation and returns the message of a PlatformError it throws, or an empty string when
// it throws none; any other exception passes through. Because it takes a plain function pointer,
// only lambdas without captures can be passed, which is why every call below spells its path
// inline.
std::string errorText(void (*operation)()) {
    try {
        operation();
    } catch (const platform::PlatformError& error) {
        return error.what();
    }
    return {};
}

// Each case lists the input, the result of adding a trailing backslash and the result of removing
// one. Adding leaves an already terminated path alone and keeps the empty string empty. Removing
// strips exactly one backslash, so C:\a with two trailing backslashes keeps one, and a lone
// backslash becomes empty.
TEST(FileUtilsTest, TrailingBackslashHelpers) {
    struct Case {
        const char* input;
        const char* added;
        const char* removed;
    };
    for (const Case& c : {Case{"", "", ""}, Case{"C:\\a", "C:\\a\\", "C:\\a"}, Case{"C:\\a\\", "C:\\a\\", "C:\\a"},
                          Case{"\\", "\\", ""}, Case{"C:\\a\\\\", "C:\\a\\\\", "C:\\a\\"}}) {
        EXPECT_EQ(platform::addTrailingBackslash(c.input), c.added) << c.input;
        EXPECT_EQ(platform::removeTrailingBackslash(c.input), c.removed) << c.input;
    }
}

TEST(FileUtilsTest, ExistenceOfFilesAndFolders) {
    testsupport::Sandbox sandbox;
    sandbox.writeFile(sandbox.root() + "/Dir/File.txt", "x");
    // The file was created as Dir/File.txt but is looked up as dir\file.TXT, so every path
    // component must match without regard to case; fileExists also answers true for the folder
    // itself.
    EXPECT_TRUE(platform::fileExists("C:\\dir\\file.TXT"));
    EXPECT_TRUE(platform::fileExists("C:\\Dir"));
    // folderExists rejects a file but accepts a folder written with a trailing backslash in other
    // case.
    EXPECT_FALSE(platform::folderExists("C:\\Dir\\File.txt"));
    EXPECT_TRUE(platform::folderExists("c:\\DIR\\"));
    EXPECT_FALSE(platform::fileExists("C:\\Dir\\missing"));
    // UNC paths, unmapped drive letters and the empty path all count as absent rather than raising
    // an error.
    EXPECT_FALSE(platform::fileExists("\\\\server\\share\\file"));
    EXPECT_FALSE(platform::folderExists("Q:\\"));
    EXPECT_FALSE(platform::fileExists(""));
}

TEST(FileUtilsTest, CreatesFoldersWithAllParents) {
    testsupport::Sandbox sandbox;
    EXPECT_TRUE(platform::createFolderWithParents("C:\\a\\b\\c\\"));
    EXPECT_TRUE(fs::is_directory(sandbox.root() + "/a/b/c"));
    // The same tree named in other case still succeeds, so existing components are matched
    // case-insensitively rather than created again beside them.
    EXPECT_TRUE(platform::createFolderWithParents("C:\\A\\B\\c")) << "an existing folder in another case";
    sandbox.writeFile(sandbox.root() + "/file", "x");
    // A plain file standing where a parent folder should be makes creation fail with false.
    EXPECT_FALSE(platform::createFolderWithParents("C:\\file\\sub"));
    EXPECT_FALSE(platform::createFolderWithParents("\\\\server\\share\\x"));
}

TEST(FileUtilsTest, RecursiveDeleteRemovesEverythingButNeverFollowsLinks) {
    testsupport::Sandbox sandbox;
    const std::string work = sandbox.root() + "/work";
    const std::string outside = sandbox.folder() + "/outside";
    sandbox.writeFile(outside + "/keep.txt", "precious");
    sandbox.writeFile(work + "/top.txt", "x");
    sandbox.writeFile(work + "/sub/deeper/inner.txt", "x");
    sandbox.writeFile(work + "/locked/readonly.txt", "x");
    // The locked folder is left readable and searchable but not writable, and its file is
    // read-only. The test still expects work to end up empty, so the delete has to regain write
    // access on locked before it can remove what is inside.
    fs::permissions(work + "/locked/readonly.txt", fs::perms::owner_read, fs::perm_options::replace);
    fs::permissions(work + "/locked", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    // Three links point outside work: one to a folder, one to a file and one to nothing.
    // Afterwards keep.txt must still hold its 8 bytes ("precious"), so the links are removed as
    // links and are neither followed nor truncated.
    fs::create_directory_symlink(outside, work + "/link-to-folder");
    fs::create_symlink(outside + "/keep.txt", work + "/link-to-file");
    fs::create_symlink(outside + "/missing", work + "/dangling");

    platform::deleteFolderContents("C:\\work\\");

    // deleteFolderContents empties the folder but keeps the folder itself.
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    EXPECT_EQ(fs::file_size(outside + "/keep.txt"), 8u);
    // removeFolder reports true on the first call and false once the folder is gone.
    EXPECT_TRUE(platform::removeFolder("C:\\work"));
    EXPECT_FALSE(platform::removeFolder("C:\\work"));
    platform::deleteFolderContents("C:\\work\\");  // a missing folder is no error
}

TEST(FileUtilsTest, DeleteFileClearsReadOnlyAndRefusesFolders) {
    testsupport::Sandbox sandbox;
    std::string file = sandbox.writeFile(sandbox.root() + "/ro.txt", "x");
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
    fs::create_directories(sandbox.root() + "/folder");

    // The file is read-only and named in other case, yet deleteFile removes it; a second call on
    // the missing file returns false.
    EXPECT_TRUE(platform::deleteFile("C:\\RO.txt"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(platform::deleteFile("C:\\ro.txt"));
    // deleteFile does not delete a folder: it returns false and the folder stays.
    EXPECT_FALSE(platform::deleteFile("C:\\folder"));
    EXPECT_TRUE(fs::exists(sandbox.root() + "/folder"));
}

TEST(FileUtilsTest, SetNormalAttributesGivesTheOwnerWriteAccess) {
    testsupport::Sandbox sandbox;
    std::string file = sandbox.writeFile(sandbox.root() + "/ro.txt", "x");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
    EXPECT_TRUE(platform::setNormalAttributes("C:\\ro.txt"));
    // The expected mode is the old one plus owner_write, so the group_read set before is kept.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(platform::setNormalAttributes("C:\\missing.txt"));
}

TEST(FileUtilsTest, RenamesFoldersAndFilesButNeverOntoAFolderWithContent) {
    testsupport::Sandbox sandbox;
    sandbox.writeFile(sandbox.root() + "/cache/app.exe", "x");
    sandbox.writeFile(sandbox.root() + "/full/kept.txt", "y");

    EXPECT_TRUE(platform::renamePath("C:\\cache", "C:\\cache~0"));
    EXPECT_TRUE(fs::exists(sandbox.root() + "/cache~0/app.exe"));
    // Renaming onto a folder that holds a file fails and leaves that content in place; a missing
    // source also yields false.
    EXPECT_FALSE(platform::renamePath("C:\\cache~0", "C:\\full"));
    EXPECT_TRUE(fs::exists(sandbox.root() + "/full/kept.txt"));
    EXPECT_FALSE(platform::renamePath("C:\\missing", "C:\\other"));
}

TEST(FileUtilsTest, CurrentFolderIsAWindowsPathAndComesBack) {
    testsupport::Sandbox sandbox;
    fs::create_directories(sandbox.root() + "/pages");
    const std::string before = platform::currentFolder();
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(platform::setCurrentFolder("C:\\pages"));
    // currentFolder answers in Windows form with a trailing backslash, and a failed
    // setCurrentFolder leaves it unchanged.
    EXPECT_EQ(platform::currentFolder(), "C:\\pages\\");
    EXPECT_FALSE(platform::setCurrentFolder("C:\\missing"));
    EXPECT_EQ(platform::currentFolder(), "C:\\pages\\");
    // The saved value is passed back to setCurrentFolder and then compared, so the output of
    // currentFolder must be accepted as input; restoring it also keeps later tests from running
    // inside the sandbox.
    ASSERT_TRUE(platform::setCurrentFolder(before));
    EXPECT_EQ(platform::currentFolder(), before);
}

TEST(FileUtilsTest, FreeSpace) {
    testsupport::Sandbox sandbox;
    // UNC paths, even the bare prefix, get one fixed answer, while the unmapped Q: reports zero.
    EXPECT_EQ(platform::freeSpace("\\\\server\\share\\folder"), 1048576u);
    EXPECT_EQ(platform::freeSpace("\\\\"), 1048576u);
    EXPECT_GT(platform::freeSpace("C:\\"), 0u);
    // Other programs write to the same file system meanwhile: the two answers may differ a little.
    const auto notYetCreated = static_cast<double>(platform::freeSpace("C:\\not\\yet\\created\\"));
    EXPECT_NEAR(notYetCreated, static_cast<double>(platform::freeSpace("C:\\")), 512.0 * 1024 * 1024)
        << "a folder still to be made counts on the drive that will hold it";
    EXPECT_EQ(platform::freeSpace("Q:\\"), 0u);
}

TEST(FileUtilsTest, ReadsAndWritesWholeFilesAndRanges) {
    testsupport::Sandbox sandbox;
    // The data holds an embedded NUL and a CR LF pair, 11 bytes in all, so reading and writing
    // must be byte-exact and must not stop at the NUL.
    std::string bytes("head\0tail\r\n", 11);
    platform::writeFile("C:\\data.bin", bytes);
    EXPECT_EQ(platform::readFile("C:\\DATA.bin"), bytes);
    EXPECT_EQ(platform::fileSize("C:\\data.bin"), 11u);
    // readFileRange takes an offset and a length. Offset 5 with length 4 gives tail. Offset 9 asks
    // for 100 bytes, but only the 2 bytes up to the end come back. An offset past the end gives an
    // empty string.
    EXPECT_EQ(platform::readFileRange("C:\\data.bin", 5, 4), "tail");
    EXPECT_EQ(platform::readFileRange("C:\\data.bin", 9, 100), "\r\n");
    EXPECT_EQ(platform::readFileRange("C:\\data.bin", 50, 4), "");
    // Writing a shorter text replaces the whole file, with no bytes of the old content left
    // behind.
    platform::writeFile("C:\\data.bin", "short");
    EXPECT_EQ(platform::readFile("C:\\data.bin"), "short");
}

TEST(FileUtilsTest, FileErrorsNameTheFile) {
    testsupport::Sandbox sandbox;
    std::string text = errorText([] { platform::readFile("C:\\missing\\file.txt"); });
    EXPECT_NE(text.find("C:\\missing\\file.txt"), std::string::npos) << text;
    text = errorText([] { platform::writeFile("C:\\missing\\file.txt", "x"); });
    EXPECT_NE(text.find("C:\\missing\\file.txt"), std::string::npos) << text;
    text = errorText([] { platform::fileSize("C:\\missing.txt"); });
    EXPECT_NE(text.find("C:\\missing.txt"), std::string::npos) << text;
    fs::create_directories(sandbox.root() + "/folder");
    // For a folder and for a UNC path, the test only requires that some PlatformError is thrown.
    EXPECT_NE(errorText([] { platform::readFile("C:\\folder"); }), "");
    EXPECT_NE(errorText([] { platform::readFile("\\\\server\\share\\file"); }), "");
}

TEST(FileUtilsTest, PrivateFileIsOwnerOnlyAndReplacesOnlyOwnPlainFiles) {
    testsupport::Sandbox sandbox;
    const std::string file = sandbox.root() + "/secret.txt";
    platform::writePrivateFile("C:\\secret.txt", "one");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // After the mode is loosened to all bits, writing again must restore owner read and write only
    // and replace the content.
    fs::permissions(file, fs::perms::all, fs::perm_options::replace);
    platform::writePrivateFile("C:\\secret.txt", "two");
    EXPECT_EQ(platform::readFile("C:\\secret.txt"), "two");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileUtilsTest, PrivateFileRefusesALinkAtThePath) {
    testsupport::Sandbox sandbox;
    std::string target = sandbox.writeFile(sandbox.folder() + "/target.txt", "untouched");
    fs::create_symlink(target, sandbox.root() + "/secret.txt");
    std::string text = errorText([] { platform::writePrivateFile("C:\\secret.txt", "leak"); });
    EXPECT_NE(text.find("C:\\secret.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("link"), std::string::npos) << text;
    // The Z: prefix on a native absolute path reads the link target directly, which shows it was
    // not written through.
    EXPECT_EQ(platform::readFile("Z:" + target), "untouched");

    // A dangling link is refused too, and its missing target must not be created.
    fs::create_symlink(sandbox.folder() + "/not-there", sandbox.root() + "/dangling.txt");
    EXPECT_NE(errorText([] { platform::writePrivateFile("C:\\dangling.txt", "leak"); }), "");
    EXPECT_FALSE(fs::exists(sandbox.folder() + "/not-there"));
}

TEST(FileUtilsTest, PrivateFileRefusesAFileOfAnotherUser) {
    testsupport::Sandbox sandbox;
    std::string file = sandbox.writeFile(sandbox.root() + "/foreign.txt", "theirs");
    // Changing the owner to uid and gid 65534 needs root; without it the test is skipped rather
    // than failed.
    if (::chown(file.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "changing the owner needs root";
    std::string text = errorText([] { platform::writePrivateFile("C:\\foreign.txt", "mine"); });
    // The foreign file is refused with this wording, and its content stays as it was.
    EXPECT_NE(text.find("not a plain file of this user"), std::string::npos) << text;
    EXPECT_EQ(platform::readFile("C:\\foreign.txt"), "theirs");
}

}  // namespace
