#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/run_as_world.h"
#include "tests/support/sandbox.h"

namespace {

std::string readFile(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class RunProgramAs : public ::testing::Test, public testsupport::ActionRunner {
protected:
    RunProgramAs() : ActionRunner(script::registerProgramActions) {
        // Predefined in a run; published while the program runs.
        variables_.define("PROGRESSTEXT", "");
        variables_.define("PROGRESS", "0");
    }

    // Parameters 1 to 10, the result going to CODE, waiting.
    void runAs(const std::string& program, const std::string& folder, const std::string& arguments,
               const std::string& user, const std::string& password, const std::string& environment,
               const std::string& wait = "TRUE") {
        run("Run Program As", {program, folder, arguments, "1", user, password, "", "CODE", wait, environment});
    }

    // A script recording its folder, two variables and its arguments into the file named by $1. Its
    // mode is 644, as for a file unpacked from a package: the action gives it execute permission.
    std::string recordingScript(const std::string& folder) {
        const std::string path = folder + "/record.sh";
        sandbox_.writeFile(path, "#!/bin/sh\n{ pwd; echo \"$FOO|$X\"; shift; for a; do echo \"$a\"; done; } > \"$1\"\n"
                                 "exit 5\n");
        std::filesystem::permissions(path, std::filesystem::perms(0644));
        return path;
    }

    testsupport::Sandbox sandbox_;
};

// No user: the program runs as the setup's user with the folder and environment entries given;
// entries are separated by line breaks, and whole Windows paths among the arguments become native.
TEST_F(RunProgramAs, EmptyUserRunsAsTheCurrentUserWithFolderAndEnvironment) {
    const std::string script = recordingScript(sandbox_.root());
    std::filesystem::create_directories(sandbox_.root() + "/work");
    runAs("C:\\record.sh", "C:\\work", "C:\\out.txt \"a b\" c", "", "", "FOO=bar$NEWLINE$$NEWLINE$X=1");
    EXPECT_EQ(get("CODE"), "5");
    EXPECT_EQ(readFile(sandbox_.root() + "/out.txt"), sandbox_.root() + "/work\nbar|1\na b\nc\n");
}

TEST_F(RunProgramAs, CodesWithoutALogon) {
    runAs("C:\\missing.sh", "", "", "", "", "");
    EXPECT_EQ(get("CODE"), "-11") << "a program that cannot start as the current user";

    recordingScript(sandbox_.root());
    runAs("C:\\record.sh", "", "C:\\out.txt", "", "", "", "FALSE");
    EXPECT_EQ(get("CODE"), "259") << "not waited for";

    sandbox_.setEnv("CORVANTA_WINDOWS_VERSION", "4.10");
    runAs("C:\\record.sh", "", "C:\\never.txt", "someone", "pw", "");
    EXPECT_EQ(get("CODE"), "-1") << "a user on a system outside the NT family";
    EXPECT_FALSE(std::filesystem::exists(sandbox_.root() + "/never.txt"));
}

// The program file: one without execute permission gets it where it is readable; a bare name is
// found on PATH.
TEST_F(RunProgramAs, ProgramFileIsMadeExecutableOrFoundOnPath) {
    recordingScript(sandbox_.root());
    struct Case {
        const char* program;
        const char* code;
    };
    const Case cases[] = {{"C:\\record.sh", "5"}, {"false", "1"}, {"C:\\false", "-11"}};
    for (const auto& c : cases) {
        runAs(c.program, "", "C:\\out.txt", "", "", "");
        EXPECT_EQ(get("CODE"), c.code) << c.program;
    }
    EXPECT_EQ(std::filesystem::status(sandbox_.root() + "/record.sh").permissions(), std::filesystem::perms(0755));
}

// Show codes 0 and 2 to 4 show the program (the setup's standard streams); 1 and any code outside
// 0 to 4 hide it (/dev/null).
TEST_F(RunProgramAs, ShowCodeOutsideTheTableHidesTheProgram) {
    const std::string own = std::filesystem::read_symlink("/proc/self/fd/1").string();
    if (own == "/dev/null") GTEST_SKIP() << "the test's own output goes to /dev/null";
    sandbox_.writeFile(sandbox_.root() + "/streams.sh", "#!/bin/sh\nstdout=$(readlink /proc/$$/fd/1)\necho \"$stdout\" > \"$1\"\n");
    struct Case {
        const char* showCode;
        bool hidden;
    };
    const Case cases[] = {{"0", false}, {"1", true},  {"2", false}, {"3", false},
                          {"4", false}, {"5", true},  {"-1", true}, {"100", true}};
    for (const auto& c : cases) {
        run("Run Program As", {"C:\\streams.sh", "", "C:\\out.txt", c.showCode, "", "", "", "", "TRUE", ""});
        EXPECT_EQ(readFile(sandbox_.root() + "/out.txt"), (c.hidden ? "/dev/null" : own) + "\n") << c.showCode;
    }
}

TEST_F(RunProgramAs, UserGivenLogsOnAndRunsAsThatUser) {
    if (auto reason = testsupport::RunAsWorld::unavailableReason()) GTEST_SKIP() << *reason;
    testsupport::RunAsWorld world;
    const std::string work = world.folder() + "/work";
    const std::string script = recordingScript(world.folder());
    const std::string out = platform::toWindowsPath(work + "/out.txt");

    runAs(platform::toWindowsPath(script), "", out, testsupport::RunAsWorld::user, "wrong", "");
    EXPECT_EQ(get("CODE"), "-3");
    EXPECT_FALSE(std::filesystem::exists(work + "/out.txt"));

    runAs(platform::toWindowsPath(script), platform::toWindowsPath(work), out, testsupport::RunAsWorld::user,
          testsupport::RunAsWorld::password, "FOO=user$NEWLINE$X=2");
    EXPECT_EQ(get("CODE"), "5");
    EXPECT_EQ(readFile(work + "/out.txt"), work + "\nuser|2\n");
    struct stat info {};
    ASSERT_EQ(::stat((work + "/out.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, testsupport::RunAsWorld::uid);

    // A file only root may read stays closed to the user: execution is added for root alone.
    std::filesystem::permissions(script, std::filesystem::perms(0600));
    runAs(platform::toWindowsPath(script), "", out, testsupport::RunAsWorld::user, testsupport::RunAsWorld::password,
          "");
    EXPECT_EQ(get("CODE"), "-10");
    EXPECT_EQ(std::filesystem::status(script).permissions(), std::filesystem::perms(0700));
}

}  // namespace
