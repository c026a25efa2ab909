/*
 * Checks Get Temporary File, which creates a new empty file named kel, then up to four hex digits,
 * then .tmp, in the session's temp folder. It also checks Get Environment, which reads a process
 * environment variable into a script variable. The temp folder comes from the fixture's session
 * environment, so redefining TEMPDIR does not move it. The tests cover private permissions, never
 * reusing an existing name or link, a missing folder, case-insensitive lookup, unset variables and
 * the size limit of the value buffer.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/file_utils.h"
#include "platform/windows_path.h"
#include "tests/actions/strings/string_action_fixture.h"

namespace {

TEST_F(StringActions, TemporaryFilesAreNewPrivateAndInTheLaunchersTempFolder) {
    variables_.define("TEMPDIR", "C:\\elsewhere\\");  // a later change of TEMPDIR has no effect
    std::set<std::string> paths;
    for (int i = 0; i < 20; ++i) {
        // Twenty calls must give twenty different paths, so each call has to create its file
        // rather than only choose a name.
        run("Get Temporary File", {"$TEMPFILE$"});
        paths.insert(get("TEMPFILE"));
    }
    ASSERT_EQ(paths.size(), 20u);
    for (const std::string& path : paths) {
        EXPECT_EQ(path.rfind(session_.environment.tempFolder, 0), 0u) << path;
        const std::string name = path.substr(session_.environment.tempFolder.size());
        EXPECT_TRUE(std::regex_match(name, std::regex("kel[0-9A-F]{1,4}\\.tmp"))) << name;
        const auto native = platform::toNativePath(path);
        ASSERT_TRUE(native);
        struct stat info {};
        ASSERT_EQ(::lstat(native->c_str(), &info), 0) << *native;
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 0);
        // lstat does not follow links, so this proves the path is a new regular file that only its
        // owner can read and write.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST_F(StringActions, TemporaryFileNeverReusesAnExistingNameOrLink) {
    // Every name but one is taken, some by links pointing elsewhere: the free one must be found
    // and the link targets left alone.
    const std::string target = sandbox_.writeFile(sandbox_.folder() + "/target", "keep");
    // Creates kel1.tmp through kelFFFF.tmp except kelBEEF.tmp. Every thousandth name is a symlink
    // to target, so the action must pass over names that exist as links too.
    for (unsigned number = 1; number <= 0xFFFF; ++number) {
        if (number == 0xBEEF) continue;
        char name[16];
        std::snprintf(name, sizeof name, "kel%X.tmp", number);
        const std::string path = sandbox_.temp() + "/" + name;
        if (number % 1000 == 0) std::filesystem::create_symlink(target, path);
        else ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0600));
    }
    run("Get Temporary File", {"TEMPFILE"});
    // The single free name must still be found, so the search has to cover the whole hex range.
    EXPECT_EQ(get("TEMPFILE"), session_.environment.tempFolder + "kelBEEF.tmp");
    run("Get Temporary File", {"TEMPFILE"});
    EXPECT_EQ(get("TEMPFILE"), "");  // the folder holds no free name any more
    // The file behind the links keeps its contents, so no link was written through.
    EXPECT_EQ(platform::readFile(platform::toWindowsPath(target)), "keep");
}

TEST_F(StringActions, TemporaryFileInAMissingFolderGivesTheEmptyText) {
    // A folder that does not exist makes the action store the empty text rather than raise an
    // error.
    session_.environment.tempFolder = "C:\\no\\such\\folder\\";
    variables_.define("TEMPFILE", "stale");
    run("Get Temporary File", {"TEMPFILE"});
    EXPECT_EQ(get("TEMPFILE"), "");
}

TEST_F(StringActions, EnvironmentVariablesAreReadOrLeftAsReferences) {
    sandbox_.setEnv("CORVANTA_TEST_VALUE", "value with %PERCENT%");
    sandbox_.setEnv("CORVANTA_TEST_MISSING", std::nullopt);
    sandbox_.setEnv("A", std::nullopt);
    variables_.define("SUFFIX", "VALUE");
    struct Case {
        const char* name;
        const char* value;
    };
    // Names are substituted first, so $SUFFIX$ completes the name, and lookup ignores case. An
    // unset name, even the empty one, comes back as %NAME%, and a value containing %PERCENT% is
    // not expanded again. A % inside the name pairs differently: %A is unset and kept as %A, and
    // the second % opens the reference that expands.
    const Case cases[] = {
        {"CORVANTA_TEST_$SUFFIX$", "value with %PERCENT%"},
        {"corvanta_test_value", "value with %PERCENT%"},
        {"CORVANTA_TEST_MISSING", "%CORVANTA_TEST_MISSING%"},
        {"", "%%"},
        {"A%CORVANTA_TEST_VALUE", "%Avalue with %PERCENT%"},
    };
    for (const Case& c : cases) {
        run("Get Environment", {c.name, "$RESULT$"});
        EXPECT_EQ(get("RESULT"), c.value) << c.name;
    }
}

TEST_F(StringActions, EnvironmentValueBeyondTheBufferGivesTheEmptyText) {
    // 266,240 bytes hold 266,239 characters and the terminating NUL.
    sandbox_.setEnv("CORVANTA_TEST_FITS", std::string(266239, 'x'));
    // One character longer than the value that fits, so it gives the empty text instead of a
    // truncated value.
    sandbox_.setEnv("CORVANTA_TEST_TOO_LONG", std::string(266240, 'x'));
    run("Get Environment", {"CORVANTA_TEST_FITS", "RESULT"});
    EXPECT_EQ(get("RESULT").size(), 266239u);
    run("Get Environment", {"CORVANTA_TEST_TOO_LONG", "RESULT"});
    EXPECT_EQ(get("RESULT"), "");
}

}  // namespace
