/*
 * Checks platform::ConfinedFolder, which does its file work only through plain names relative to
 * one root folder. Files it creates stay hidden until commit, removeTree deletes links as links,
 * names that are not single plain components are refused with PlatformError, and
 * createPrivateFolder returns a fresh owner-only folder name. Each test builds a root "tree"
 * folder and an "outside" folder holding keep.txt that must survive untouched.
 */
#include "platform/confined_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform_error.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

class ConfinedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = sandbox.root() + "/tree";
        outside = sandbox.root() + "/outside";
        fs::create_directories(root);
        sandbox.writeFile(outside + "/keep.txt", "precious");
    }
    testsupport::Sandbox sandbox;
    std::string root, outside;
};

TEST_F(ConfinedFolderTest, FilesTakeTheirNameOnlyWhenCommitted) {
    platform::ConfinedFolder folder(root);
    {
        // This file leaves scope uncommitted, so neither its partial data nor its name appears;
        // only the folders a/ and a/b/ made for it remain.
        auto file = folder.createFile({"a", "b", "dropped.txt"}, 0644);
        file.write("partial", 7);
    }
    auto file = folder.createFile({"a", "b", "kept.txt"}, 0644);
    file.write("whole", 5);
    // commit with no time gives kept.txt its final name and contents.
    file.commit(std::nullopt);
    EXPECT_EQ(archivetest::treeContents(root),
              (std::map<std::string, std::string>{{"a/", ""}, {"a/b/", ""}, {"a/b/kept.txt", "whole"}}));
}

TEST_F(ConfinedFolderTest, RemovingATreeRemovesLinksWithoutFollowingThem) {
    platform::ConfinedFolder folder(root);
    folder.createFolder({"staging", "sub"});
    fs::create_symlink(outside, root + "/staging/sub/folder-link");
    fs::create_symlink(outside + "/keep.txt", root + "/staging/file-link");
    // The links point at the outside folder and its file; removing the tree must delete the links
    // themselves and leave keep.txt unchanged.
    folder.removeTree({"staging"});
    EXPECT_FALSE(fs::exists(root + "/staging"));
    EXPECT_EQ(archivetest::treeContents(outside), (std::map<std::string, std::string>{{"keep.txt", "precious"}}));
}

TEST_F(ConfinedFolderTest, RefusesNamesThatAreNotPlain) {
    platform::ConfinedFolder folder(root);
    // "..", a name holding "/", an empty name and an empty path are each refused.
    for (const platform::RelativePath& path : {platform::RelativePath{"..", "x"}, platform::RelativePath{"a/b"},
                                               platform::RelativePath{""}, platform::RelativePath{}})
        EXPECT_THROW(folder.createFile(path, 0644), platform::PlatformError);
    // Moving a name that does not exist throws instead of doing nothing.
    EXPECT_THROW(folder.moveFileFrom(folder, {"missing"}, {"x"}), platform::PlatformError);
}

TEST_F(ConfinedFolderTest, PrivateFoldersAreOwnerOnlyAndUnique) {
    platform::ConfinedFolder folder(root);
    // Two calls with the same prefix must give different names, and the folder's permission bits
    // must be exactly owner read, write and search.
    std::string first = folder.createPrivateFolder(".stage-");
    std::string second = folder.createPrivateFolder(".stage-");
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::status(root + "/" + first).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
