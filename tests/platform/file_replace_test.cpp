#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/windows_path.h"
#include "tests/support/file_facts.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t someUser = 4242;

class FileReplace : public ::testing::Test {
protected:
    FileReplace() { fs::create_directories(folder_); }

    // Each case of a test uses a folder of its own.
    void useFolder(const std::string& name) {
        folder_ = sandbox.root() + "/" + name;
        fs::create_directories(folder_);
    }
    std::string native(const std::string& name) const { return folder_ + "/" + name; }
    static std::string windows(const std::string& nativePath) { return platform::toWindowsPath(nativePath); }
    std::string content(const std::string& name) const {
        return testsupport::readNativeFile(native(name));
    }
    // Nothing but the named entries: no temporary file left beside them.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::Sandbox sandbox;
    std::string folder_ = sandbox.root() + "/files";
};

TEST_F(FileReplace, APlainFileKeepsOwnerGroupModeAccessListAndAttributes) {
    if (!testsupport::makeForeignFile(native("app.ini"), "old\r\n", someUser))
        GTEST_SKIP() << "only root can give a file to another user";
    const testsupport::FileFacts before = testsupport::factsOf(native("app.ini"));
    ASSERT_EQ(before.attributes.count("system.posix_acl_access"), 1u) << before;

    platform::replaceFileContent(windows(native("app.ini")), "new content\r\n");

    EXPECT_EQ(content("app.ini"), "new content\r\n");
    EXPECT_EQ(testsupport::factsOf(native("app.ini")), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"app.ini"});
}

// Every name of a hard-linked file, and the target of a symbolic link, sees the new content; the
// link stays a link.
TEST_F(FileReplace, LinkedFilesAreWrittenThroughTheLink) {
    for (const bool symbolic : {false, true}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        useFolder(symbolic ? "symbolic" : "hard");
        sandbox.writeFile(native("target.txt"), "old text that is longer than the new one\r\n");
        if (symbolic) fs::create_symlink("target.txt", native("link.txt"));
        else fs::create_hard_link(native("target.txt"), native("link.txt"));

        platform::replaceFileContent(windows(native("link.txt")), "new\r\n");

        EXPECT_EQ(content("target.txt"), "new\r\n");
        EXPECT_EQ(content("link.txt"), "new\r\n");
        EXPECT_EQ(fs::is_symlink(native("link.txt")), symbolic);
        EXPECT_EQ(entries(), (std::vector<std::string>{"link.txt", "target.txt"}));
    }
}

TEST_F(FileReplace, AMissingFileIsCreated) {
    platform::replaceFileContent(windows(native("new.txt")), "first\r\n");
    EXPECT_EQ(content("new.txt"), "first\r\n");
}

// A write that fails (here the file size limit stands in for a full disk) keeps the old content
// whichever way the file is written, and the error names the file.
TEST_F(FileReplace, AFailedWriteLeavesTheOldContent) {
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "hard-linked file" : "plain file");
        useFolder(hardLinked ? "linked" : "plain");
        sandbox.writeFile(native("data.txt"), "old content\r\n");
        if (hardLinked) fs::create_hard_link(native("data.txt"), native("other.txt"));
        const std::string path = windows(native("data.txt"));
        try {
            const testsupport::FileSizeLimit fullDisk(64);
            platform::replaceFileContent(path, std::string(1000, 'x'));
            ADD_FAILURE() << "the write did not fail";
        } catch (const platform::PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        EXPECT_EQ(content("data.txt"), "old content\r\n");
        EXPECT_EQ(entries().size(), hardLinked ? 2u : 1u);
    }
}

TEST_F(FileReplace, AFolderIsNoFile) {
    fs::create_directories(native("folder"));
    EXPECT_THROW(platform::replaceFileContent(windows(native("folder")), "x"), platform::PlatformError);
    EXPECT_TRUE(fs::is_directory(native("folder")));
}

}  // namespace
