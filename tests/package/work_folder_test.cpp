#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "package/work_folder.h"
#include "platform/temp_folder.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

class WorkFolder : public ::testing::Test {
protected:
    std::string nativeTemp(const std::string& name) const { return sandbox.temp() + "/" + name; }

    testsupport::Sandbox sandbox;
};

TEST_F(WorkFolder, TakesTheFirstFreeNumberAndLeavesWhatExistsAlone) {
    // kel1: a folder of another run; kel2: a file; kel3: a link to a folder elsewhere.
    sandbox.writeFile(nativeTemp("kel1/busy.txt"), "first run");
    sandbox.writeFile(nativeTemp("kel2"), "a file, not a folder");
    const std::string elsewhere = sandbox.folder() + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, nativeTemp("kel3"));

    const std::string temp = platform::tempFolder();
    const std::string work = package::createWorkFolder(temp);
    EXPECT_EQ(work, temp + "kel4\\");

    EXPECT_TRUE(fs::is_directory(nativeTemp("kel4")));
    struct stat info {};
    ASSERT_EQ(::stat(nativeTemp("kel4").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::ifstream busy(nativeTemp("kel1/busy.txt"));
    std::string text;
    std::getline(busy, text);
    EXPECT_EQ(text, "first run");
    EXPECT_TRUE(fs::is_regular_file(nativeTemp("kel2")));
    EXPECT_TRUE(fs::is_symlink(nativeTemp("kel3")));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(WorkFolder, SecondInstanceGetsKel2) {
    const std::string temp = platform::tempFolder();
    EXPECT_EQ(package::createWorkFolder(temp), temp + "kel1\\");
    EXPECT_EQ(package::createWorkFolder(temp), temp + "kel2\\");
}

TEST_F(WorkFolder, RemovalTakesNestedAndReadOnlyContentsButNotLinkedFolders) {
    const std::string temp = platform::tempFolder();
    const std::string work = package::createWorkFolder(temp);
    sandbox.writeFile(nativeTemp("kel1/sub/deeper/file.bin"), "x");
    const std::string readOnly = sandbox.writeFile(nativeTemp("kel1/locked.txt"), "y");
    fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
    const std::string outside = sandbox.writeFile(sandbox.folder() + "/outside/keep.txt", "keep");
    fs::create_directory_symlink(sandbox.folder() + "/outside", nativeTemp("kel1/link"));

    package::removeWorkFolder(work);
    EXPECT_FALSE(fs::exists(nativeTemp("kel1")));
    EXPECT_TRUE(fs::exists(outside));

    package::removeWorkFolder(work);  // already gone: nothing happens
    package::removeWorkFolder("");
}

}  // namespace
