#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/script_error.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace {

// Runs "Run Program" commands in a sandbox; progress variables are defined as in a real run.
class RunProgram : public ::testing::Test, public testsupport::ActionRunner {
protected:
    RunProgram() : ActionRunner(script::registerProgramActions) {
        variables_.define("PROGRESSTEXT", "");
        variables_.define("PROGRESS", "0");
    }

    // Writes an executable file into the sandbox and returns its native path.
    std::string program(const std::string& name, const std::string& bytes, mode_t mode = 0755) {
        const std::string path = sandbox.writeFile(sandbox.folder() + "/" + name, bytes);
        ::chmod(path.c_str(), mode);
        return path;
    }

    // "Run Program" with the program given as a Windows path; returns the result variable.
    std::string run(const std::string& nativeProgram, const std::string& arguments, bool wait, bool hidden = false) {
        return runText(platform::toWindowsPath(nativeProgram), arguments, wait, hidden);
    }
    std::string runText(const std::string& target, const std::string& arguments, bool wait, bool hidden = false) {
        ActionRunner::run("Run Program", {target, hidden ? "TRUE" : "FALSE", arguments, wait ? "TRUE" : "FALSE", "code"});
        return get("CODE");
    }

    std::string record(const std::string& name) const { return testsupport::readNativeFile(sandbox.folder() + "/" + name); }

    // Puts a folder with stand-in programs first on PATH, or makes it the only folder on PATH.
    std::string standIns(bool only) {
        const std::string folder = sandbox.folder() + "/bin";
        const auto path = platform::environmentVariable("PATH");
        sandbox.setEnv("PATH", only || !path ? folder : folder + ":" + *path);
        return folder;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(RunProgram, WaitGivesTheExitCodeAndSplitsArgumentsAsWindowsDoes) {
    const std::string script = program("args.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$0.out\"\nexit 7\n");
    EXPECT_EQ(run(script, R"("a b" c\"d C:\\work\\x.txt "Z:\tmp\y z" /s=C:\\x)", true), "7");
    EXPECT_EQ(record("args.sh.out"),
              "[a b]\n[c\"d]\n[" + sandbox.root() + "/work/x.txt]\n[/tmp/y z]\n[/s=C:\\x]\n");
}

TEST_F(RunProgram, WithoutWaitTheCodeIsStillRunningAndTheProgramGoesOn) {
    const std::string release = sandbox.folder() + "/release";
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    const std::string script =
        program("blocked.sh", "#!/bin/sh\nread line < '" + release + "'\necho \"$line\" > '" + release + ".done'\n");
    EXPECT_EQ(run(script, "", false), "259");
    // The program is still waiting for its line; this open would block forever otherwise.
    const int writer = ::open(release.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "go\n", 3), 3);
    ::close(writer);

    // A program that has already ended by the time the action returns is reported the same way.
    EXPECT_EQ(run(program("quick.sh", "#!/bin/sh\nexit 5\n"), "", false), "259");
}

TEST_F(RunProgram, HiddenProgramsWriteToNothingShownOnesToOurOutput) {
    const std::string script = program("talk.sh", "#!/bin/sh\necho \"$1\"\n");
    const std::string captured = sandbox.folder() + "/captured";
    std::fflush(stdout);
    const int savedOutput = ::dup(1);
    const int capture = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(capture, 1);
    ::close(capture);
    const std::string hiddenCode = run(script, "hidden", true, true);
    const std::string shownCode = run(script, "shown", true, false);
    ::dup2(savedOutput, 1);
    ::close(savedOutput);
    EXPECT_EQ(hiddenCode, "0");
    EXPECT_EQ(shownCode, "0");
    EXPECT_EQ(testsupport::readNativeFile(captured), "shown\n");
}

TEST_F(RunProgram, ProgramsThatCannotStartGiveNegativeCodes) {
    standIns(true);  // no desktop handler either
    struct Case {
        const char* what;
        std::string target;
        const char* code;
    } cases[] = {
        {"missing file", platform::toWindowsPath(sandbox.folder() + "/missing.exe"), "-9"},
        {"bare name found nowhere", "no-such-program-anywhere", "-9"},
        {"damaged image", platform::toWindowsPath(program("broken", std::string("\x7f" "ELF\0\0\0\0", 8))), "-10"},
        {"missing interpreter", platform::toWindowsPath(program("orphan.sh", "#!/nonexistent/shell\n")), "-10"},
        {"document without a desktop handler", platform::toWindowsPath(program("notes.txt", "text\n", 0644)), "-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(runText(c.target, "", true), c.code) << c.what;
}

// Files unpacked from an archive made on Windows carry no execute permission.
TEST_F(RunProgram, ReadableProgramWithoutExecutePermissionStillRuns) {
    const std::string script = program("unpacked.sh", "#!/bin/sh\nexit 12\n", 0644);
    EXPECT_EQ(run(script, "", true), "12");
}

TEST_F(RunProgram, BareNameIsFoundOnPath) {
    const std::string folder = standIns(false);
    sandbox.writeFile(folder + "/corvanta-tool", "#!/bin/sh\nexit 21\n");
    ::chmod((folder + "/corvanta-tool").c_str(), 0755);
    EXPECT_EQ(runText("corvanta-tool", "", true), "21");
}

TEST_F(RunProgram, DocumentsAndUrlsGoToTheDesktopHandler) {
    const std::string folder = standIns(true);
    const std::string opener = folder + "/xdg-open";
    sandbox.writeFile(opener, "#!/bin/sh\necho \"$*\" >> '" + sandbox.folder() + "/opened'\nexit 3\n");
    ::chmod(opener.c_str(), 0755);
    const std::string document = program("Read Me.txt", "text\n", 0644);

    EXPECT_EQ(run(document, "ignored", true), "3");
    EXPECT_EQ(runText("https://example.org/a?b=c", "", true), "3");
    EXPECT_EQ(run(sandbox.folder(), "", true), "3");
    EXPECT_EQ(record("opened"), document + "\nhttps://example.org/a?b=c\n" + sandbox.folder() + "\n");

    // Without xdg-open the file goes to "gio open".
    ::rename(opener.c_str(), (folder + "/gio").c_str());
    ::unlink((sandbox.folder() + "/opened").c_str());
    EXPECT_EQ(run(document, "", true), "3");
    EXPECT_EQ(record("opened"), "open " + document + "\n");
}

TEST_F(RunProgram, ProgressThatIsNoIntegerEndsTheScript) {
    variables_.set("PROGRESS", "half");
    EXPECT_THROW(run(program("ok.sh", "#!/bin/sh\nexit 0\n"), "", true), script::ScriptError);
}

}  // namespace
