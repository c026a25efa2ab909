#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "media/archive_operations.h"
#include "platform/registry/registry.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* passwordText = "s3cret pass";

class ArchiveOperations : public ::testing::Test {
protected:
    // A 7z archive made by the 7-Zip program; returns its Windows path. Extra switches such as a
    // password go to the program as given.
    std::string archive(const std::string& name, const std::map<std::string, std::string>& files,
                        const std::string& switches = "") const {
        const std::string staging = sandbox.folder() + "/staging-" + name;
        for (const auto& [path, bytes] : files) sandbox.writeFile(staging + "/" + path, bytes);
        const std::string target = sandbox.root() + "/archives/" + name;
        fs::create_directories(fs::path(target).parent_path());
        const std::string command =
            "cd '" + staging + "' && 7zz a -bso0 -bsp0 " + switches + " '" + target + "' . > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return platform::toWindowsPath(target);
    }

    // Names and contents encrypted with passwordText.
    std::string lockedArchive() const {
        return archive("locked.7z", {{"secret.txt", "hidden"}}, std::string("-mhe=on -p'") + passwordText + "'");
    }

    std::string destination() const {
        fs::create_directories(sandbox.root() + "/out");
        return "C:\\out\\";
    }

    std::string extracted(const std::string& relative) const {
        return testsupport::readNativeFile(sandbox.root() + "/out/" + relative);
    }

    testsupport::Sandbox sandbox;
};

TEST_F(ArchiveOperations, ListsAndExtractsEverythingOrTheNamedEntries) {
    const std::string path = archive("plain.7z", {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}, {"sub/c.txt", "gamma"}});
    std::vector<std::string> names{"left over"};
    const media::ArchiveOutcome listed = media::listArchive(path, "", &names);
    ASSERT_TRUE(listed.succeeded) << listed.errorText;
    EXPECT_EQ(listed.errorText, "");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub", "sub\\b.txt", "sub\\c.txt"}));

    const std::vector<std::string> only{"sub\\b.txt"};
    ASSERT_TRUE(media::extractArchive(path, "", destination(), &only).succeeded);
    EXPECT_EQ(extracted("sub/b.txt"), "beta");
    EXPECT_FALSE(fs::exists(sandbox.root() + "/out/a.txt"));

    const media::ArchiveOutcome all = media::extractArchive(path, "", destination());
    ASSERT_TRUE(all.succeeded) << all.errorText;
    EXPECT_EQ(extracted("a.txt"), "alpha");
    EXPECT_EQ(extracted("sub/c.txt"), "gamma");
}

TEST_F(ArchiveOperations, ThePasswordIsHandedToTheLibrary) {
    const std::string path = lockedArchive();
    std::vector<std::string> names;
    ASSERT_TRUE(media::listArchive(path, passwordText, &names).succeeded);
    EXPECT_EQ(names, std::vector<std::string>{"secret.txt"});
    const media::ArchiveOutcome outcome = media::extractArchive(path, passwordText, destination());
    ASSERT_TRUE(outcome.succeeded) << outcome.errorText;
    EXPECT_EQ(extracted("secret.txt"), "hidden");
}

TEST_F(ArchiveOperations, FailuresGiveTheirTexts) {
    const std::string locked = lockedArchive();
    const std::string cannotOpen = "The archive cannot be opened: unsupported archive or incorrect password";
    struct Case {
        const char* what;
        std::string path, password, text;
    };
    const Case cases[] = {
        {"missing archive", "C:\\archives\\missing.7z", "", "The archive file was not found"},
        {"wrong password", locked, "wrong", cannotOpen},
        {"no password", locked, "", cannotOpen},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names{"stale"};
        const media::ArchiveOutcome listed = media::listArchive(c.path, c.password, &names);
        EXPECT_FALSE(listed.succeeded) << c.what;
        EXPECT_EQ(listed.errorText, c.text) << c.what;
        EXPECT_TRUE(names.empty()) << c.what;
        // Extraction without a target list lists first and reports that failure.
        EXPECT_EQ(media::extractArchive(c.path, c.password, destination()).errorText, c.text) << c.what;
    }
}

int cancelAtOnce(const char*, std::int64_t, std::int64_t) { return 0; }

TEST_F(ArchiveOperations, CancelledExtractionGivesHashAndCode) {
    const std::string path = archive("plain.7z", {{"a.txt", std::string(100000, 'a')}});
    const media::ArchiveOutcome outcome = media::extractArchive(path, "", destination(), nullptr, cancelAtOnce);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.errorText, "#" + std::to_string(KEL_ERROR_CANCELLED));
}

TEST_F(ArchiveOperations, InstallCodecsMakesTheFoldersAndRecordsThem) {
    ASSERT_TRUE(media::installCodecs());
    const std::string folder = media::codecFolder();
    EXPECT_TRUE(folder.ends_with("\\Seven Zip\\")) << folder;
    const auto native = platform::toNativePath(folder);
    ASSERT_TRUE(native);
    EXPECT_TRUE(fs::is_directory(*native + "Codecs"));
    EXPECT_TRUE(fs::is_directory(*native + "Formats"));
    EXPECT_EQ(native->rfind(sandbox.root(), 0), 0u);
    const auto recorded = platform::registry::readValue(platform::registry::Hive::CurrentUser,
                                                        "Software\\Halvecor\\Corvanta\\Seven Zip", "path");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->asString(), folder);
    // Every start of the program does it again.
    EXPECT_TRUE(media::installCodecs());
}

}  // namespace
