// "Run Program" in a silent setup: a support program from the setup's own resource archive (which
// carries no execute permission) started and waited for, and a program that outlives the setup.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace {

std::string runProgramCommand(const std::string& program, bool hidden, const std::string& arguments, bool wait) {
    return "Run Program\n    " + program + "\n    " + (hidden ? "TRUE" : "FALSE") + "\n    " +
           (arguments.empty() ? "|" : arguments) + "\n    " + (wait ? "TRUE" : "FALSE") + "\n    CODE\n";
}

TEST(RunProgramE2E, SupportProgramRunsWithNativePathArgumentsAndItsCodeIsKept) {
    testsupport::Sandbox sandbox;
    e2e::Project project;
    project.supportFiles = {{"tool.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$HOME/tool-arguments\"\nexit 6\n"}};
    project.script = runProgramCommand("$SUPPORTDIR$tool.sh", true, "\"C:\\data\\in file.txt\" --name=\"two words\"", true) +
                     e2e::reportScript({"CODE"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("CODE"), "6");
    EXPECT_EQ(e2e::readFile(sandbox.home() + "/tool-arguments"), sandbox.root() + "/data/in file.txt\n--name=two words\n");
    EXPECT_EQ(run.output, "");
}

TEST(RunProgramE2E, ProgramNotWaitedForOutlivesTheSetup) {
    testsupport::Sandbox sandbox;
    const std::string release = sandbox.folder() + "/release";
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    const std::string blocked = sandbox.writeFile(
        sandbox.root() + "/opt/blocked.sh", "#!/bin/sh\nread line < '" + release + "'\necho \"$line\" > '" + release +
                                                ".done'\n");
    ::chmod(blocked.c_str(), 0755);
    e2e::Project project;
    project.script = runProgramCommand("C:\\opt\\blocked.sh", true, "", false) + e2e::reportScript({"CODE"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("CODE"), "259");
    // The program still waits for its line after the setup has gone.
    const int writer = ::open(release.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "after\n", 6), 6);
    ::close(writer);
}

// A GUI run without XDG_RUNTIME_DIR makes a runtime folder for Qt that goes with the run; the
// programs it starts do not get it.
TEST(RunProgramE2E, QtRuntimeFolderOfTheRunIsNotPassedOn) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("QT_QPA_PLATFORM", "offscreen");
    sandbox.setEnv("XDG_RUNTIME_DIR", std::nullopt);
    e2e::Project project;
    project.supportFiles = {{"tool.sh", "#!/bin/sh\necho \"${XDG_RUNTIME_DIR-unset}\" > \"$HOME/runtime\"\n"}};
    project.script = runProgramCommand("$SUPPORTDIR$tool.sh", true, "", true) + e2e::reportScript({"SILENT"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("SILENT"), "FALSE");
    EXPECT_EQ(e2e::readFile(sandbox.home() + "/runtime"), "unset\n");
}

}  // namespace
