/*
 * Checks tempFolder, which takes TMPDIR and returns its Windows form with a trailing backslash,
 * creating a missing folder with owner-only permissions. It throws a PlatformError naming the path
 * when TMPDIR is a link, a file or a folder owned by another user. For a sticky folder owned by
 * someone else, it uses a private corvanta-<uid> subfolder instead.
 */
#include "platform/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/platform_error.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

// The text of the PlatformError tempFolder() throws; empty when it does not throw.
std::string refusal() {
    // Only PlatformError is caught, so any other exception escapes and fails the calling test.
    try {
        platform::tempFolder();
    } catch (const platform::PlatformError& error) {
        return error.what();
    }
    return {};
}

TEST(TempFolderTest, CreatesAMissingFolderPrivateToTheUser) {
    testsupport::Sandbox sandbox;
    std::string folder = sandbox.folder() + "/fresh/temp";
    sandbox.setEnv("TMPDIR", folder + "/");

    std::string windowsPath = platform::tempFolder();
    EXPECT_EQ(windowsPath.rfind("Z:\\", 0), 0u) << "the sandbox temp folder lies outside drive C:";
    EXPECT_EQ(windowsPath.back(), '\\');
    EXPECT_EQ(platform::toNativePath(windowsPath), folder + "/");
    // The folder, two levels of which were missing, is created with mode 0700.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    // A second call accepts the folder the first call made and returns the same path.
    EXPECT_EQ(platform::tempFolder(), windowsPath);
}

TEST(TempFolderTest, TempFolderInsideTheSandboxIsOnDriveC) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("TMPDIR", sandbox.root() + "/tmp");
    // A TMPDIR below the sandbox root maps to C:, and the missing trailing slash is added.
    EXPECT_EQ(platform::tempFolder(), "C:\\tmp\\");
}

TEST(TempFolderTest, RefusesALinkInPlaceOfTheFolder) {
    testsupport::Sandbox sandbox;
    std::string target = sandbox.folder() + "/elsewhere";
    std::string link = sandbox.folder() + "/linked-temp";
    fs::create_directories(target);
    fs::create_directory_symlink(target, link);
    sandbox.setEnv("TMPDIR", link);

    std::string text = refusal();
    EXPECT_NE(text.find(link), std::string::npos) << text;
    EXPECT_NE(text.find("link"), std::string::npos) << text;
}

TEST(TempFolderTest, RefusesAFileInPlaceOfTheFolder) {
    testsupport::Sandbox sandbox;
    std::string file = sandbox.writeFile(sandbox.folder() + "/plain", "x");
    sandbox.setEnv("TMPDIR", file);
    EXPECT_NE(refusal().find("not a folder"), std::string::npos);
}

TEST(TempFolderTest, RefusesAFolderOwnedByAnotherUser) {
    testsupport::Sandbox sandbox;
    std::string folder = sandbox.folder() + "/foreign";
    fs::create_directories(folder);
    // Giving the folder to uid 65534 needs root; without root the test is skipped.
    if (::chown(folder.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "changing the owner needs root";
    sandbox.setEnv("TMPDIR", folder);

    std::string text = refusal();
    EXPECT_NE(text.find(folder), std::string::npos) << text;
    EXPECT_NE(text.find("owned by user id 65534"), std::string::npos) << text;
}

TEST(TempFolderTest, SharedStickyFolderGetsAPrivateSubfolder) {
    testsupport::Sandbox sandbox;
    std::string shared = sandbox.folder() + "/shared-tmp";
    fs::create_directories(shared);
    if (::chown(shared.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "changing the owner needs root";
    // Mode 1777 with a foreign owner is the shared-temp arrangement that leads to the private
    // subfolder.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    sandbox.setEnv("TMPDIR", shared);

    const std::string own = shared + "/corvanta-" + std::to_string(::geteuid());
    EXPECT_EQ(platform::toNativePath(platform::tempFolder()), own + "/");
    EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
}

}  // namespace
