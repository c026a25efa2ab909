/*
 * Tests running a program as another user. Without any setup, it checks how PAM results map to
 * run-as codes, how a RunAsRequest survives encoding to bytes, and that callers without root are
 * refused. Inside a prepared RunAsWorld with its own user and PAM stack, it checks the program's
 * identity and environment, the failure codes, and the temporary display grant. runProgramAsUser
 * returns the program's exit code when it waits, and a runAsCode value otherwise; the notRoot case
 * shows that code is negative. Tests that need the world are skipped when RunAsWorld names a
 * reason it is unavailable.
 */
#include <gtest/gtest.h>
#include <security/pam_appl.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/run_as/display_grant.h"
#include "platform/run_as/pam_logon.h"
#include "platform/run_as_client.h"
#include "tests/support/run_as_world.h"
#include "tests/support/virtual_display.h"

namespace {

using namespace platform;
using testsupport::RunAsWorld;

// Reads a native file whole into a string.
std::string readFile(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(RunAsCodes, PamResultsMapToTheLogonCodes) {
    struct Case {
        int pamResult;
        PamStage stage;
        int code;
    };
    // The same PAM result can map differently by stage: PAM_PERM_DENIED means expired or locked in
    // the account stage, but a generic logon failure during authentication.
    const Case cases[] = {
        {PAM_SUCCESS, PamStage::authentication, 0},
        {PAM_USER_UNKNOWN, PamStage::authentication, runAsCode::badUserOrPassword},
        {PAM_AUTH_ERR, PamStage::authentication, runAsCode::badUserOrPassword},
        {PAM_MAXTRIES, PamStage::authentication, runAsCode::badUserOrPassword},
        {PAM_CRED_INSUFFICIENT, PamStage::authentication, runAsCode::badUserOrPassword},
        {PAM_ACCT_EXPIRED, PamStage::account, runAsCode::accountExpiredOrLocked},
        {PAM_AUTHTOK_EXPIRED, PamStage::account, runAsCode::accountExpiredOrLocked},
        {PAM_NEW_AUTHTOK_REQD, PamStage::account, runAsCode::accountExpiredOrLocked},
        {PAM_PERM_DENIED, PamStage::account, runAsCode::accountExpiredOrLocked},
        {PAM_PERM_DENIED, PamStage::authentication, runAsCode::otherLogonFailure},
        {PAM_AUTHINFO_UNAVAIL, PamStage::authentication, runAsCode::otherLogonFailure},
        {PAM_SESSION_ERR, PamStage::session, runAsCode::otherLogonFailure},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runAsCodeOf(c.pamResult, c.stage), c.code) << pam_strerror(nullptr, c.pamResult);
}

TEST(RunAsProtocol, RequestSurvivesTheTripAndBrokenBytesAreRefused) {
    // The password holds a colon and a newline, and the arguments include an empty string, so the
    // encoding cannot rely on separators to split fields.
    RunAsRequest request{"anna", "p:ss\n1", "", "/bin/sh", {"-c", "", "x y"}, "/w", {"A=1", "B="}};
    const std::string bytes = encodeRunAsRequest(request);
    auto decoded = decodeRunAsRequest(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->password, request.password);
    EXPECT_EQ(decoded->arguments, request.arguments);
    EXPECT_EQ(decoded->environment, request.environment);
    EXPECT_EQ(decoded->workingFolder, "/w");

    // Broken inputs: one byte short, an extra trailing empty field, the first three bytes
    // replaced, and a huge length with no data. Each must decode to nothing.
    for (const std::string& broken : {bytes.substr(0, bytes.size() - 1), bytes + "0:", std::string("1:2") +
                                      bytes.substr(3), std::string("99999999999:")})
        EXPECT_FALSE(decodeRunAsRequest(broken)) << broken;
}

// A caller that is not root gets the privilege code before any helper starts.
TEST(RunAsClient, CallerWithoutRootGetsNotRoot) {
    RunAsRequest request{"nobody", "x", "", "/bin/true", {}, "", {}};
    if (::geteuid() != 0) {
        EXPECT_EQ(runProgramAsUser(request, StandardStreams::null, true), runAsCode::notRoot);
        return;
    }
    // As root, the test forks and drops the child to uid and gid 65534 so the check runs without
    // root; exit status 100 marks a failed drop.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
        ::_exit(-runProgramAsUser(request, StandardStreams::null, true));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The code travels negated in the exit status, which works only because notRoot is a small
    // negative number.
    EXPECT_EQ(-WEXITSTATUS(status), runAsCode::notRoot);
}

class RunAsUser : public ::testing::Test {
protected:
    void SetUp() override {
        // world_ is built only after the check, so a skipped test never sets up the world.
        if (auto reason = RunAsWorld::unavailableReason()) GTEST_SKIP() << *reason;
        world_.emplace();
    }

    RunAsRequest shellRequest(const std::string& script) const {
        return RunAsRequest{RunAsWorld::user, RunAsWorld::password, "", "/bin/sh", {"-c", script},
                            world_->folder() + "/work", {"FOO=bar"}};
    }

    std::optional<RunAsWorld> world_;
};

TEST_F(RunAsUser, ProgramRunsWithTheUsersIdentityFolderAndEnvironment) {
    const std::string out = world_->folder() + "/work/out";
    auto request = shellRequest("{ id -u; id -g; id -G; pwd; echo \"$FOO\"; echo \"$HOME\"; echo \"$USER\"; "
                                "echo \"$HOMEDIR\"; } > " + out + "; exit 7");
    // When waiting, the shell's own exit status 7 comes back as the result.
    EXPECT_EQ(runProgramAsUser(request, StandardStreams::null, true), 7);
    // HOMEDIR comes from the session module of the test's PAM stack.
    EXPECT_EQ(readFile(out), "4711\n4711\n4711 4712\n" + world_->folder() + "/work\nbar\n" + world_->folder() +
                                 "/home\ncorvantatest\n/home/corvantatest\n");
}

TEST_F(RunAsUser, FailuresGiveTheirCodes) {
    struct Case {
        const char* what;
        std::string user, password, program, workingFolder;
        bool wait;
        int code;
    };
    const std::string work = world_->folder() + "/work";
    // A wrong password and an unknown user share one code. A working folder the user cannot enter
    // is a start failure. Without waiting, the call returns stillRunning while sleep 1 is still
    // running.
    const Case cases[] = {
        {"wrong password", RunAsWorld::user, "wrong", "/bin/sh", work, true, runAsCode::badUserOrPassword},
        {"unknown user", "nosuchuser", RunAsWorld::password, "/bin/sh", work, true, runAsCode::badUserOrPassword},
        {"missing program", RunAsWorld::user, RunAsWorld::password, world_->folder() + "/nothing", work, true,
         runAsCode::programNotFound},
        {"folder the user may not enter", RunAsWorld::user, RunAsWorld::password, "/bin/sh", "/root", true,
         runAsCode::otherStartFailure},
        {"no wait", RunAsWorld::user, RunAsWorld::password, "/bin/sh", work, false, runAsCode::stillRunning},
    };
    for (const auto& c : cases) {
        RunAsRequest request{c.user, c.password, "", c.program, {"-c", "sleep 1"}, c.workingFolder, {}};
        EXPECT_EQ(runProgramAsUser(request, StandardStreams::null, c.wait), c.code) << c.what;
    }
}

// The user is allowed on the setup's display while the program runs and no longer once the run
// has ended. The program tells the test it runs through one FIFO and waits on another to end.
TEST_F(RunAsUser, DisplayIsGrantedForTheRunAndTakenBack) {
    // The server checks that a localuser entry names a known user: it gets the world's user database.
    const testsupport::VirtualDisplay display("640x480x24", world_->helperEnvironment());
    if (!display.name()) GTEST_SKIP() << "Xvfb is missing or did not start";
    world_->giveHelperDisplay(*display.name());
    const std::string running = world_->folder() + "/work/running", finish = world_->folder() + "/work/finish";
    for (const auto& fifo : {running, finish}) {
        // The chmod after mkfifo sets 0666 regardless of the umask, so the other user can open
        // both FIFOs.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
        ::chmod(fifo.c_str(), 0666);
    }
    // Before the run, the user holds no grant on the display.
    EXPECT_FALSE(displayGrantsLocalUser(*display.name(), RunAsWorld::user));

    // Opened without blocking, the FIFO turns readable once a writer has come and gone: the program,
    // or this thread when the run ends without it.
    const int runningReader = ::open(running.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(runningReader, 0);
    int code = 0;
    // The run blocks until the program ends, so it goes on its own thread. When it returns, the
    // thread opens and closes running for writing, so the poll below wakes even if the program
    // never wrote.
    std::thread run([&] {
        code = runProgramAsUser(shellRequest("exec 3<>" + finish + "; echo > " + running + "; read x <&3; exit 3"),
                                StandardStreams::null, true);
        ::close(::open(running.c_str(), O_WRONLY | O_NONBLOCK));
    });
    pollfd ready{runningReader, POLLIN, 0};
    ::poll(&ready, 1, -1);
    // Once poll reports running readable, either the program is running or the run has already
    // ended; the grant is expected to be present.
    EXPECT_TRUE(displayGrantsLocalUser(*display.name(), RunAsWorld::user)) << "while the program runs";
    // The program holds the FIFO open to read: the write goes through at once, or fails when it is gone.
    if (const int finishWriter = ::open(finish.c_str(), O_WRONLY | O_NONBLOCK); finishWriter >= 0) {
        [[maybe_unused]] ssize_t ignored = ::write(finishWriter, "\n", 1);
        ::close(finishWriter);
    }
    // Joining waits for runProgramAsUser to return, after which the grant must be gone for the
    // final check.
    run.join();
    ::close(runningReader);
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(displayGrantsLocalUser(*display.name(), RunAsWorld::user)) << "after the run";
}

}  // namespace
