// Silent runs of a real package that close another program's window and meet a message box.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "package/messages.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"
#include "tests/support/virtual_display.h"
#include "tests/support/x_window_owner.h"

namespace {

using e2e::Package;
using e2e::Project;

// A silent run still closes windows, but shows no box and leaves the box's result variable as it was.
TEST(WindowAndMessageE2E, SilentRunClosesTheMatchingWindowAndShowsNoBox) {
    testsupport::Sandbox sandbox;
    const testsupport::VirtualDisplay display;
    if (!display.name()) GTEST_SKIP() << "no Xvfb to give the run a display";
    sandbox.setEnv("DISPLAY", *display.name());
    testsupport::XWindowOwner owner(*display.name());
    const std::uint32_t editor = owner.create({"notes.txt - Hello Editor", "", "HelloEditor"});
    owner.create({"Hello Viewer", "", "HelloViewer"});
    Project project;
    project.script = "Set Variable\n    ANSWER\n    before\n"
                     "MessageBox\n    Setup\n    Replace the earlier version?\n    1\n    4\n    ANSWER\n"
                     "Terminate Program\n    Hello Editor\n    |\n" +
                     e2e::reportScript({"ANSWER"});
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("ANSWER"), "before");
    EXPECT_EQ(owner.closeRequests(), (std::map<std::uint32_t, int>{{editor, 10}}));
}

TEST(WindowAndMessageE2E, MessageBoxCodeThatIsNoIntegerEndsASilentRunWithTheRuntimeError) {
    testsupport::Sandbox sandbox;
    Project project;
    project.script = "MessageBox\n    Setup\n    Text\n    warning\n    1\n    |\n" + e2e::reportScript({"SILENT"});
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, 2) << run.errors;  // the runtime error's exit code
    EXPECT_NE(run.errors.find(package::message(20)), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("warning"), std::string::npos) << run.errors;
    EXPECT_TRUE(package.report().empty());
}

}  // namespace
