/*
 * Tests StartedProgram::start, which launches the program described by a ProgramStart request and
 * lets the caller wait for it and read its exit code. Small helpers build the requests. Most tests
 * run /bin/sh -c so that the child can report its own state to a pipe or to a file in a sandbox
 * folder, which the test then reads. The tests cover exit codes, timeouts, which descriptors and
 * signal states the child inherits, environment handling, start failures that carry errno,
 * detached starts that leave nothing to reap, and the helpers that decide whether a file can be
 * executed directly.
 */
#include "platform/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file_descriptor.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace {

using platform::ProgramStart;
using platform::StartedProgram;

ProgramStart programAt(const std::string& path, std::vector<std::string> arguments = {}) {
    ProgramStart request;
    request.program = path;
    request.arguments = std::move(arguments);
    return request;
}

ProgramStart shellCommand(const std::string& command) { return programAt("/bin/sh", {"-c", command}); }

ProgramStart detached(ProgramStart request) {
    request.detached = true;
    return request;
}

// Starts the request, waits with no time limit and returns the exit code, or -1 when none is
// known.
int waitedExitCode(const ProgramStart& request) {
    StartedProgram program = StartedProgram::start(request);
    EXPECT_TRUE(program.waitFor());
    return program.exitCode().value_or(-1);
}

// Fields of /proc/<pid>/stat after the command name: [0] state, [1] parent, [2] group, [3] session.
std::vector<std::string> processStatus(int processId) {
    std::string text = testsupport::readNativeFile("/proc/" + std::to_string(processId) + "/stat");
    // The command name in stat is wrapped in parentheses and may itself contain spaces or ')', so
    // parsing starts two characters after the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> result;
    // Stops after four fields, which is enough for state, parent, group and session.
    for (std::string field; result.size() < 4 && fields >> field;) result.push_back(field);
    return result;
}

// A normal exit gives its code from 0 to 255; death by a signal gives 128 plus the signal number,
// so SIGTERM (15) gives 143.
TEST(ProgramStartTest, ExitStatusIsTheCodeOrOneHundredTwentyEightPlusTheSignal) {
    struct Case {
        const char* command;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -TERM $$", 128 + SIGTERM},
                 {"kill -KILL $$", 128 + SIGKILL}};
    for (const auto& c : cases) EXPECT_EQ(waitedExitCode(shellCommand(c.command)), c.code) << c.command;
}

TEST(ProgramStartTest, WaitWithATimeoutReportsARunningProgram) {
    int toProgram[2];
    // O_CLOEXEC keeps both ends of the pipe out of the child. Only the end named in
    // passedDescriptor is handed over, as descriptor 3, for the shell to read.
    ASSERT_EQ(::pipe2(toProgram, O_CLOEXEC), 0);
    platform::FileDescriptor reader(toProgram[0]), writer(toProgram[1]);
    ProgramStart request = shellCommand("read line <&3; exit 3");
    request.passedDescriptor = reader.get();
    StartedProgram program = StartedProgram::start(request);
    // With a zero timeout, waitFor returns false at once because the shell is blocked on read, and
    // no exit code is known yet.
    EXPECT_FALSE(program.waitFor(std::chrono::milliseconds(0)));
    EXPECT_FALSE(program.exitCode());
    // Writing a line lets the read finish, and the shell then exits with 3.
    ASSERT_EQ(::write(writer.get(), "go\n", 3), 3);
    EXPECT_TRUE(program.waitFor());
    EXPECT_EQ(program.exitCode(), 3);
}

TEST(ProgramStartTest, PassedDescriptorArrivesAsThreeAndOthersDoNot) {
    int fromProgram[2];
    ASSERT_EQ(::pipe2(fromProgram, O_CLOEXEC), 0);
    platform::FileDescriptor reader(fromProgram[0]), writer(fromProgram[1]);
    // A descriptor of ours without close-on-exec must not reach the program either.
    platform::FileDescriptor stray(::open("/dev/null", O_RDONLY));
    ProgramStart request = shellCommand("echo hello >&3; if [ -e /proc/self/fd/" + std::to_string(stray.get()) +
                                        " ]; then echo leaked >&3; fi");
    request.passedDescriptor = writer.get();
    StartedProgram program = StartedProgram::start(request);
    // Our write end has to be closed, or the read loop below never sees EOF; it then ends once the
    // child, the last holder, exits.
    writer.close();
    std::string received;
    char buffer[64];
    for (ssize_t got; (got = ::read(reader.get(), buffer, sizeof buffer)) > 0;) received.append(buffer, got);
    EXPECT_TRUE(program.waitFor());
    // Only hello must arrive; leaked would mean the stray /dev/null descriptor, which has no
    // close-on-exec, reached the child.
    EXPECT_EQ(received, "hello\n");
}

TEST(ProgramStartTest, IgnoredAndBlockedSignalsAreResetForTheProgram) {
    testsupport::Sandbox sandbox;
    const std::string record = sandbox.folder() + "/signals";
    struct sigaction ignore {}, previousInterrupt {}, previousPipe {};
    // SIGINT and SIGPIPE are set to ignored and SIGTERM is blocked in this thread around the
    // start. All three are restored afterwards so later tests see the usual state.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &previousInterrupt);
    ::sigaction(SIGPIPE, &ignore, &previousPipe);
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);
    int code = waitedExitCode(shellCommand("exec grep -E '^Sig(Ign|Blk)' /proc/self/status > '" + record + "'"));
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    EXPECT_EQ(code, 0);
    // All-zero SigBlk and SigIgn masks mean the child started with no signal blocked and none
    // ignored.
    EXPECT_EQ(testsupport::readNativeFile(record), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST(ProgramStartTest, WorkingFolderEnvironmentAndNullStreams) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_KEPT_UNSET", "setup only");
    sandbox.setEnv("CORVANTA_KEPT_RESTORED", "setup only");
    sandbox.setEnv("CORVANTA_PASSED", "inherited");
    // A kept variable is hidden from programs: with nullopt it is unset in the child, and with a
    // value the child sees that value instead of the current one.
    platform::keepVariableFromPrograms("CORVANTA_KEPT_UNSET", std::nullopt);
    platform::keepVariableFromPrograms("CORVANTA_KEPT_RESTORED", "earlier");
    ProgramStart request = shellCommand(
        "pwd > result; echo \"${CORVANTA_KEPT_UNSET-unset}|$CORVANTA_KEPT_RESTORED|$CORVANTA_PASSED|$ADDED\" >> result;"
        "for fd in 0 1 2; do [ \"$(readlink /proc/$$/fd/$fd)\" = /dev/null ] && echo null >> result; done");
    request.workingFolder = sandbox.folder();
    // addedEnvironment adds ADDED and overrides the inherited passed variable, which the child
    // prints as replaced.
    request.addedEnvironment = {"ADDED=added", "CORVANTA_PASSED=replaced"};
    // Null streams attach /dev/null to descriptors 0, 1 and 2, which the script checks through
    // /proc/$$/fd.
    request.streams = platform::StandardStreams::null;
    EXPECT_EQ(waitedExitCode(request), 0);
    EXPECT_EQ(testsupport::readNativeFile(sandbox.folder() + "/result"),
              sandbox.folder() + "\nunset|earlier|replaced|added\nnull\nnull\nnull\n");

    // A complete environment replaces ours, kept variables and all.
    request.environment = std::vector<std::string>{"CORVANTA_KEPT_UNSET=given", "PATH=/usr/bin:/bin"};
    request.addedEnvironment = {};
    EXPECT_EQ(waitedExitCode(request), 0);
    // With a complete environment only the given variables exist: the first prints given, and the
    // other three print empty.
    EXPECT_NE(testsupport::readNativeFile(sandbox.folder() + "/result").find("\ngiven|||\n"), std::string::npos);
}

TEST(ProgramStartTest, StartFailuresCarryTheirErrno) {
    testsupport::Sandbox sandbox;
    const std::string notExecutable = sandbox.writeFile(sandbox.folder() + "/plain.sh", "#!/bin/sh\nexit 0\n");
    struct Case {
        ProgramStart request;
        int error;
    } cases[] = {
        {programAt(sandbox.folder() + "/missing"), ENOENT},
        {detached(programAt(sandbox.folder() + "/missing")), ENOENT},
        {programAt(notExecutable), EACCES},
        {detached(programAt(notExecutable)), EACCES},
        {programAt("/bin/true"), ENOENT},
    };
    // /bin/true exists, so the ENOENT expected for this case can only come from the missing
    // working folder.
    cases[4].request.workingFolder = sandbox.folder() + "/no-folder";
    for (const auto& c : cases) {
        try {
            StartedProgram::start(c.request);
            ADD_FAILURE() << "started " << c.request.program;
        } catch (const platform::ProgramStartError& error) {
            EXPECT_EQ(error.error(), c.error) << error.what();
            // The message must name the program path besides carrying the errno.
            EXPECT_NE(std::string(error.what()).find(c.request.program), std::string::npos) << error.what();
        }
    }
}

TEST(ProgramStartTest, DetachedProgramIsNoChildOfOursAndLeavesNothingToReap) {
    StartedProgram program = StartedProgram::start(detached(programAt("/bin/sleep", {"30"})));
    const int processId = program.processId();
    ASSERT_GT(processId, 0);
    // For a detached program, waitFor with a zero timeout returns true at once and no exit code is
    // ever reported.
    EXPECT_TRUE(program.waitFor(std::chrono::milliseconds(0)));
    EXPECT_FALSE(program.exitCode());
    std::vector<std::string> status = processStatus(processId);
    ASSERT_EQ(status.size(), 4u);
    // Field 1 is the parent and field 3 the session; both must differ from this process's.
    EXPECT_NE(status[1], std::to_string(::getpid()));
    EXPECT_NE(status[3], std::to_string(::getsid(0)));
    // Neither the program nor the intermediate process that set up its session is ours to reap.
    errno = 0;
    // waitpid(-1, ..., WNOHANG) fails with ECHILD only when this process has no children at all,
    // including any intermediate process.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ::kill(processId, SIGKILL);
}

TEST(ProgramStartTest, RecognisesProgramsStartedDirectly) {
    testsupport::Sandbox sandbox;
    struct Case {
        const char* name;
        std::string bytes;
        bool direct;
    } cases[] = {{"script", "#!/bin/sh\n", true},   {"elf", std::string("\x7f" "ELF\2\1\1", 7), true},
                 {"tiny", "#!", true},              {"text", "echo hi\n", false},
                 {"empty", "", false},              {"pe", "MZ\x90\0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::isDirectlyExecutableFile(sandbox.writeFile(sandbox.folder() + "/" + c.name, c.bytes)), c.direct)
            << c.name;
    EXPECT_TRUE(platform::isDirectlyExecutableFile("/bin/sh"));
    // A folder and a missing path both give false.
    EXPECT_FALSE(platform::isDirectlyExecutableFile(sandbox.folder()));
    EXPECT_FALSE(platform::isDirectlyExecutableFile(sandbox.folder() + "/missing"));
}

TEST(ProgramStartTest, ExecutionIsAllowedWhereTheFileIsReadable) {
    testsupport::Sandbox sandbox;
    const std::string script = sandbox.writeFile(sandbox.folder() + "/unpacked.sh", "#!/bin/sh\nexit 4\n");
    ASSERT_EQ(::chmod(script.c_str(), 0640), 0);
    EXPECT_TRUE(platform::allowExecutionWhereReadable(script));
    struct stat info {};
    ASSERT_EQ(::stat(script.c_str(), &info), 0);
    // Mode 0640 becomes 0750: owner and group, who may read, gain execute, while others, who
    // cannot read, gain nothing. The script then runs and returns its 4.
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(waitedExitCode(programAt(script)), 4);
    EXPECT_FALSE(platform::allowExecutionWhereReadable(sandbox.folder() + "/missing"));
    EXPECT_FALSE(platform::allowExecutionWhereReadable(sandbox.folder()));
}

}  // namespace
