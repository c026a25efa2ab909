#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/script_builder.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string err;
};

// Runs the built kelrun in the sandbox's environment, capturing its standard error.
ProgramRun runKelrun(const testsupport::Sandbox& sandbox, std::vector<std::string> arguments) {
    const std::string errPath = sandbox.folder() + "/kelrun.err";
    arguments.insert(arguments.begin(), KELRUN_PROGRAM);
    std::vector<char*> argv;
    for (std::string& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nothing = ::open("/dev/null", O_WRONLY);
        if (err < 0 || nothing < 0 || ::dup2(err, 2) < 0 || ::dup2(nothing, 1) < 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(errPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

class Kelrun : public ::testing::Test {
protected:
    // Writes the script as a database file in the sandbox and returns its native path.
    std::string databaseFile(const testsupport::ScriptBuilder& script) const {
        return sandbox.writeFile(sandbox.root() + "/project/setup.txt", script.databaseText());
    }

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
    EXPECT_EQ(runKelrun(sandbox, {database, "/s", "result=good"}).exitCode, 0);
    EXPECT_FALSE(workFoldersLeft());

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
    EXPECT_EQ(run.err, "Corvanta: Runtime error in setup script:\n\nLine 1: Attempting to set value of undefined variable \n");
}

TEST_F(Kelrun, PrintsTheCompileMessageWithItsLine) {
    testsupport::ScriptBuilder script;
    script.add("Comment", {"first"});
    script.add("GoTo Label", {"Nowhere"});
    const auto run = runKelrun(sandbox, {databaseFile(script)});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "kelrun: line 2: LABEL undefined: Nowhere\n");
}

TEST_F(Kelrun, RefusesMissingArgumentsAndUnreadableOrTruncatedDatabases) {
    EXPECT_EQ(runKelrun(sandbox, {}).exitCode, 1);
    EXPECT_EQ(runKelrun(sandbox, {sandbox.root() + "/missing.txt"}).exitCode, 1);
    const std::string truncated = sandbox.writeFile(sandbox.root() + "/cut.txt", "Comment\r\n$\r\n{ID}\r\n");
    const auto run = runKelrun(sandbox, {truncated});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cut.txt"), std::string::npos) << run.err;
}

}  // namespace
