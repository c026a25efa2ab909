/*
 * Runs real programs (sh, printf, true, sleep) through platform::ChildProcess and
 * platform::runProgram and checks what reaches and leaves them. A ChildProcess is driven by
 * calling readLine until it stops returning ReadResult::line, then wait for the exit status;
 * runProgram gathers the whole output and exit in one call. ChildProcessOptions carries standard
 * input, extra line-break characters, environment and working folder, and each test sets only the
 * fields it needs.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/platform_error.h"

namespace {

using platform::ChildProcess;
using platform::OutputLine;
using platform::OutputStream;

// The loop handles a last line without a trailing newline, so "second" must reach both streams
// although the input ends without one.
TEST(ChildProcess, FeedsInputAndReadsBothStreamsLineByLine) {
    platform::ChildProcessOptions options;
    options.input = "first\nsecond";
    ChildProcess child("sh", {"-c", "while read -r l || [ -n \"$l\" ]; do echo \"out:$l\"; echo \"err:$l\" >&2; done"},
                       options);
    std::vector<std::string> out, err;
    OutputLine line;
    while (child.readLine(line) == ChildProcess::ReadResult::line)
        (line.stream == OutputStream::standardOutput ? out : err).push_back(line.text);
    EXPECT_EQ(out, (std::vector<std::string>{"out:first", "out:second"}));
    EXPECT_EQ(err, (std::vector<std::string>{"err:first", "err:second"}));
    EXPECT_EQ(child.wait().exitCode, 0);
}

TEST(ChildProcess, ArgumentsReachTheProgramVerbatimWithoutAShell) {
    // printf repeats "%s|" for each argument, so the empty last argument shows up as "||" and
    // "$HOME" stays literal, proving no shell expands or splits anything.
    auto result = platform::runProgram("printf", {"%s|", "a b", "$HOME", "; rm -rf x", ""});
    EXPECT_EQ(result.standardOutput, "a b|$HOME|; rm -rf x||");
    EXPECT_EQ(result.exit.exitCode, 0);
}

TEST(ChildProcess, ExposesTheArgumentVectorWithTheResolvedProgramFirst) {
    ChildProcess child("true", {"x"});
    ASSERT_EQ(child.argumentVector().size(), 2u);
    // The first element is the program's full path found on PATH, not the bare name given.
    EXPECT_EQ(child.argumentVector()[0], *platform::findProgramOnPath("true"));
    EXPECT_EQ(child.argumentVector()[1], "x");
    EXPECT_EQ(child.wait().exitCode, 0);
}

TEST(ChildProcess, ExtraLineBreaksSplitProgressRedraws) {
    platform::ChildProcessOptions options;
    options.lineBreaks = "\n\r\b";
    // runProgram returns the raw output: the extra line breaks only split lines in readLine and
    // are kept in the collected text.
    auto result = platform::runProgram("printf", {"10%%\b\b\b50%%\rdone"}, options);
    EXPECT_EQ(result.standardOutput, "10%\b\b\b50%\rdone");
    ChildProcess child("printf", {"10%%\b\b\b50%%\rdone"}, options);
    std::vector<std::string> pieces;
    OutputLine line;
    // Each "\b" and "\r" ends a piece, so "10%\b\b\b50%\rdone" yields empty pieces between the
    // backspaces, which the loop drops, leaving 10%, 50% and done.
    while (child.readLine(line) == ChildProcess::ReadResult::line)
        if (!line.text.empty()) pieces.push_back(line.text);
    EXPECT_EQ(pieces, (std::vector<std::string>{"10%", "50%", "done"}));
}

TEST(ChildProcess, ReportsExitCodeEnvironmentAndWorkingFolder) {
    platform::ChildProcessOptions options;
    options.environment = {"CHILD_TEST_VALUE=42"};
    options.workingFolder = "/";
    // The child sees only the given environment entry and starts in "/", and a nonzero exit code
    // is reported rather than thrown.
    auto result = platform::runProgram("sh", {"-c", "echo \"$CHILD_TEST_VALUE $(pwd)\"; exit 3"}, options);
    EXPECT_EQ(result.standardOutput, "42 /\n");
    EXPECT_EQ(result.exit.exitCode, 3);
}

TEST(ChildProcess, KillEndsAHangingChildAndTimeoutReturns) {
    ChildProcess child("sleep", {"30"});
    OutputLine line;
    // sleep prints nothing, so a 50 ms read ends in timeout instead of blocking.
    EXPECT_EQ(child.readLine(line, std::chrono::milliseconds(50)), ChildProcess::ReadResult::timeout);
    auto started = std::chrono::steady_clock::now();
    child.kill();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // After kill the exit is reported as the signal SIGKILL, and the five-second bound checks that
    // kill itself does not wait for the sleep.
    EXPECT_EQ(child.wait().signal, SIGKILL);
}

TEST(ChildProcess, InputToAChildThatStopsReadingDoesNotKillTheCaller) {
    platform::ChildProcessOptions options;
    // One mebibyte of input goes to a program that reads none of it; writing to the closed pipe
    // must not end the test process.
    options.input = std::string(1 << 20, 'x');
    auto result = platform::runProgram("true", {}, options);
    EXPECT_EQ(result.exit.exitCode, 0);
}

TEST(ChildProcess, MissingProgramThrowsNamingIt) {
    try {
        ChildProcess child("no-such-program-here", {});
        FAIL() << "started a missing program";
    } catch (const platform::PlatformError& error) {
        // The error message names the program that could not be found, and findProgramOnPath
        // returns an empty result for it.
        EXPECT_NE(std::string(error.what()).find("no-such-program-here"), std::string::npos);
    }
    EXPECT_FALSE(platform::findProgramOnPath("no-such-program-here"));
}

}  // namespace
