// The EditFile plug-in: its parameter text and description, and the run-time library's edit.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system_info.h"
#include "plugins/editfile/editfile_parameters.h"
#include "plugins/editfile/editfile_run.h"
#include "tests/plugins/runner_call.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

TEST(EditFileParameters, MissingFieldsAreEmptyAndOnlyExactlyOneTicksTheOption) {
    const auto some = plugins::editfile::splitParameters("C:\\a.txt^|^find");
    EXPECT_EQ(some.filePath, "C:\\a.txt");
    EXPECT_EQ(some.findText, "find");
    EXPECT_EQ(some.replacement, "");
    EXPECT_EQ(some.resultVariable, "");
    EXPECT_FALSE(some.collapseBackslashes);
    EXPECT_TRUE(plugins::editfile::splitParameters("a^|^b^|^c^|^d^|^1").collapseBackslashes);
    EXPECT_FALSE(plugins::editfile::splitParameters("a^|^b^|^c^|^d^|^11").collapseBackslashes);
    EXPECT_EQ(plugins::editfile::joinParameters({"p", "f", "r", "R", true}), "p^|^f^|^r^|^R^|^1");
}

TEST(EditFileParameters, Description) {
    struct Case {
        const char* parameters;
        const char* description;
    };
    for (const Case& c : {Case{"C:\\a.ini^|^old^|^new^|^RES^|^0", "C:\\a.ini, Replace \"old\" with \"new\" (Result in RES)"},
                          Case{"C:\\a.ini^|^old^|^new^|^^|^1", "C:\\a.ini, Replace \"old\" with \"new\""},
                          Case{"C:\\a.ini", "C:\\a.ini, Replace \"\" with \"\""}})
        EXPECT_EQ(plugins::editfile::describe(c.parameters), c.description) << c.parameters;
}

TEST(EditFileSubstitution, ReferencesAreReplacedOnceFromLeftToRight) {
    const std::vector<plugins::Variable> variables = {{"TargetDir", "C:\\opt\\App\\"}, {"A", "$B$"}, {"B", "b"}};
    struct Case {
        const char* text;
        const char* substituted;
    };
    for (const Case& c : {Case{"$TARGETDIR$bin", "C:\\opt\\App\\bin"}, Case{"$a$", "$B$"}, Case{"$X$B$", "$Xb"},
                          Case{"a$newline$b", "a\r\nb"}, Case{"cost $5", "cost $5"}, Case{"$$", "$$"}})
        EXPECT_EQ(plugins::editfile::substituteVariables(c.text, variables), c.substituted) << c.text;
    EXPECT_EQ(plugins::editfile::collapseDoubledBackslashes("C:\\opt\\App\\\\x.ini", true), "C:\\opt\\App\\x.ini");
    EXPECT_EQ(plugins::editfile::collapseDoubledBackslashes("\\\\server\\share", true), "\\\\server\\share");
    EXPECT_EQ(plugins::editfile::collapseDoubledBackslashes("\\\\server", false), "\\server");
}

class EditFileRunnerTest : public ::testing::Test {
protected:
    // Writes C:\app\settings.ini in the sandbox.
    std::string writeSettings(const std::string& content) {
        return sandbox.writeFile(sandbox.root() + "/app/settings.ini", content);
    }
    RunnerCall edit(const std::string& variables, const std::string& parameters) {
        return callRunner(EDITFILE_RUNNER_LIBRARY, variables, parameters);
    }

    testsupport::Sandbox sandbox;
};

TEST_F(EditFileRunnerTest, ReplacesEveryOccurrenceCaseSensitivelyAndReportsSuccess) {
    const std::string file = writeSettings("path=OLD\r\nother=OLD\r\nold=x\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const RunnerCall call = edit(R"(TARGETDIR,C:\app\,RES,"",NOTE,"a, ""b""")",
                                 "$TARGETDIR$\\settings.ini^|^OLD^|^$TARGETDIR$bin^|^$res$^|^0");
    // The path C:\app\\settings.ini has its doubled backslash collapsed.
    EXPECT_EQ(testsupport::readNativeFile(file), "path=C:\\app\\bin\r\nother=C:\\app\\bin\r\nold=x\r\n");
    EXPECT_EQ(call.text, R"(TARGETDIR,C:\app\,RES,SUCCESS,NOTE,"a, ""b""")");
    EXPECT_EQ(call.progress, (std::vector<std::pair<int, std::string>>{{0, "EditFile"}, {100, "EditFile"}}));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::directory_iterator(sandbox.root() + "/app")->path().filename(), "settings.ini");
}

TEST_F(EditFileRunnerTest, TheOptionTurnsDoubledBackslashesIntoOne) {
    const std::string file = writeSettings("dir=C:\\temp\\\r\n");
    edit("R,x", "C:\\app\\settings.ini^|^C:\\\\temp^|^D:\\\\data^|^R^|^0");
    EXPECT_EQ(testsupport::readNativeFile(file), "dir=C:\\temp\\\r\n");
    const RunnerCall call = edit("R,x", "C:\\app\\settings.ini^|^C:\\\\temp^|^D:\\\\data^|^R^|^1");
    EXPECT_EQ(testsupport::readNativeFile(file), "dir=D:\\data\\\r\n");
    EXPECT_EQ(call.text, "R,SUCCESS");
}

TEST_F(EditFileRunnerTest, ErrorsLeaveTheFileAsItWas) {
    const std::string file = writeSettings("a=1\r\n");
    struct Case {
        const char* parameters;
        const char* result;
    };
    for (const Case& c : {Case{"C:\\app\\missing.ini^|^a^|^b^|^R^|^0", "R,ERROR"},
                          Case{"C:\\app\\settings.ini^|^^|^b^|^R^|^0", "R,ERROR"},
                          Case{"C:\\app^|^a^|^b^|^R^|^0", "R,ERROR"},
                          Case{"C:\\app\\settings.ini^|^zzz^|^b^|^R^|^0", "R,SUCCESS"}}) {
        EXPECT_EQ(edit("", c.parameters).text, c.result) << c.parameters;
        EXPECT_EQ(testsupport::readNativeFile(file), "a=1\r\n");
    }
    EXPECT_FALSE(fs::exists(sandbox.root() + "/app/missing.ini"));
}

// No new file can be made beside it, but the file itself may be written: it is edited in place.
TEST_F(EditFileRunnerTest, AWritableFileInAReadOnlyFolderIsEditedInPlace) {
    if (platform::isAdministrator()) GTEST_SKIP() << "root writes into read-only folders";
    const std::string file = writeSettings("a=1\r\n");
    fs::permissions(sandbox.root() + "/app", fs::perms::owner_read | fs::perms::owner_exec);
    const RunnerCall call = edit("", "C:\\app\\settings.ini^|^a^|^b^|^R^|^0");
    fs::permissions(sandbox.root() + "/app", fs::perms::owner_all);
    EXPECT_EQ(call.text, "R,SUCCESS");
    EXPECT_EQ(testsupport::readNativeFile(file), "b=1\r\n");
}

TEST_F(EditFileRunnerTest, ALinkIsFollowedToItsFile) {
    const std::string file = writeSettings("a=1\r\n");
    fs::create_symlink(file, sandbox.root() + "/app/link.ini");
    edit("", "C:\\app\\link.ini^|^a^|^b^|^^|^0");
    EXPECT_TRUE(fs::is_symlink(sandbox.root() + "/app/link.ini"));
    EXPECT_EQ(testsupport::readNativeFile(file), "b=1\r\n");
}

TEST_F(EditFileRunnerTest, WithoutResultVariableTheStoreIsLeftAlone) {
    const std::string file = writeSettings("a=1\r\n");
    const RunnerCall call = edit("A,x", "C:\\app\\settings.ini^|^a^|^b^|^^|^0");
    EXPECT_EQ(call.length, -1);
    EXPECT_EQ(testsupport::readNativeFile(file), "b=1\r\n");
}

TEST_F(EditFileRunnerTest, CancelBeforeTheEditLeavesEverything) {
    const std::string file = writeSettings("a=1\r\n");
    const RunnerCall call = callRunner(EDITFILE_RUNNER_LIBRARY, "A,x", "C:\\app\\settings.ini^|^a^|^b^|^R^|^0", 0, 0);
    EXPECT_EQ(call.text, "A,x");
    EXPECT_EQ(testsupport::readNativeFile(file), "a=1\r\n");
}

}  // namespace
