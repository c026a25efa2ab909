/*
 * Runs the built kelrun program as a child process on script databases written into a sandbox, and
 * checks its exit code, its standard error and that no temporary work folders are left. The exit
 * codes exercised are 0 for a completed run, 1 for missing or unreadable input, 2 for a runtime
 * error and 3 for a compile error. runKelrun never reads its sandbox parameter; requiring it keeps
 * a sandbox alive, and that sandbox has set up the environment the child inherits.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/child_process.h"
#include "tests/support/script_builder.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string err;
};

// Runs the built kelrun in the current environment, which a live sandbox (the parameter) has set,
// capturing its standard error.
ProgramRun runKelrun(const testsupport::Sandbox&, const std::vector<std::string>& arguments) {
    const platform::ProgramResult result = platform::runProgram(KELRUN_PROGRAM, arguments);
    return {result.exit.exitCode, result.standardError};
}

class Kelrun : public ::testing::Test {
protected:
    // Writes the script as a database file in the sandbox and returns its native path.
    std::string databaseFile(const testsupport::ScriptBuilder& script) const {
        return sandbox.writeFile(sandbox.root() + "/project/setup.txt", script.databaseText());
    }

    // Work folders are entries of the sandbox temp folder whose names start with "kel"; rfind at
    // position 0 tests only that prefix.
    bool workFoldersLeft() const {
        for (const auto& entry : std::filesystem::directory_iterator(sandbox.temp()))
            if (entry.path().filename().string().rfind("kel", 0) == 0) return true;
        return false;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(Kelrun, RunsTheScriptWithTheCommandLineAssignments) {
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"CHECK", "$RESULT$"});
    script.add("If", {"CHECK", "0", "good", "FALSE"});
    script.add("Terminate Install");
    script.add("End");
    script.add("Set Variable", {"", "fails"});
    const std::string database = databaseFile(script);
    // The lower-case name still defines RESULT, so the If holds and Terminate Install ends the run
    // before the failing fifth command.
    EXPECT_EQ(runKelrun(sandbox, {database, "/s", "result=good"}).exitCode, 0);
    EXPECT_FALSE(workFoldersLeft());

    // A different value skips the Terminate block, so the failing command is reached; note the
    // lower-case "line" in this report.
    const auto failed = runKelrun(sandbox, {database, "/s", "RESULT=bad"});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_NE(failed.err.find("line 5: Attempting to set value of undefined variable"), std::string::npos) << failed.err;
    EXPECT_FALSE(workFoldersLeft());
}

TEST_F(Kelrun, ReportsTheRuntimeErrorBoxWhenNotSilent) {
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"", "fails"});
    const auto run = runKelrun(sandbox, {databaseFile(script)});
    EXPECT_EQ(run.exitCode, 2);
    // When not silent, the box is written to standard error: the caption is prefixed, and the
    // box's CR pairs appear as newlines.
    EXPECT_EQ(run.err, "Corvanta: Runtime error in setup script:\n\nLine 1: Attempting to set value of undefined variable \n");
}

TEST_F(Kelrun, PrintsTheCompileMessageWithItsLine) {
    testsupport::ScriptBuilder script;
    script.add("Comment", {"first"});
    script.add("GoTo Label", {"Nowhere"});
    const auto run = runKelrun(sandbox, {databaseFile(script)});
    EXPECT_EQ(run.exitCode, 3);
    // A compile error is reported with its 1-based command line, and nothing runs.
    EXPECT_EQ(run.err, "kelrun: line 2: LABEL undefined: Nowhere\n");
}

TEST_F(Kelrun, RefusesMissingArgumentsAndUnreadableOrTruncatedDatabases) {
    EXPECT_EQ(runKelrun(sandbox, {}).exitCode, 1);
    EXPECT_EQ(runKelrun(sandbox, {sandbox.root() + "/missing.txt"}).exitCode, 1);
    // The file ends after a parameter block's opening lines; kelrun refuses it with exit code 1
    // and names the file.
    const std::string truncated = sandbox.writeFile(sandbox.root() + "/cut.txt", "Comment\r\n$\r\n{ID}\r\n");
    const auto run = runKelrun(sandbox, {truncated});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cut.txt"), std::string::npos) << run.err;
}

}  // namespace
