// Runs of a real package and what they know of their wizard pages, the display and Qt.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"
#include "tests/support/virtual_display.h"

namespace {

using e2e::Package;
using e2e::Project;

// A modal Display Dialog answers NEXT in a silent run, and WIZARD follows it even though the
// command names no result variable.
TEST(DialogRunsE2E, ModalDisplayLeavesItsAnswerInWizard) {
    testsupport::Sandbox sandbox;
    Project project;
    project.script = "Set Variable\n    WIZARD\n    CANCEL\n"
                     "Display Dialog\n    Question\n    |\n    TRUE\n    |\n    TRUE\n    |\n" +
                     e2e::reportScript({"WIZARD"});
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("WIZARD"), "NEXT");
}

// A silent run on a machine with a display sees the display's screen size and colour depth.
TEST(DialogRunsE2E, SilentRunReadsScreenSizeAndColourDepthFromTheDisplay) {
    testsupport::Sandbox sandbox;
    const testsupport::VirtualDisplay display("1024x768x24");
    if (!display.name()) GTEST_SKIP() << "no Xvfb to give the run a display";
    sandbox.setEnv("DISPLAY", *display.name());
    Project project;
    // Codes 9 (1024 x 768 or more), 15 (24 bits or more) and 16 (32 bits or more).
    project.script = "Get System Settings\n    SCREEN1024\n    9\n"
                     "Get System Settings\n    DEPTH24\n    15\n"
                     "Get System Settings\n    DEPTH32\n    16\n" +
                     e2e::reportScript({"SCREEN1024", "DEPTH24", "DEPTH32"});
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto report = package.report();
    EXPECT_EQ(report.at("SCREEN1024"), "TRUE");
    EXPECT_EQ(report.at("DEPTH24"), "TRUE");
    EXPECT_EQ(report.at("DEPTH32"), "FALSE");
}

// A GUI run (Qt's offscreen platform) without XDG_RUNTIME_DIR: Qt gets a private runtime folder of
// the run, so it does not warn, and nothing of it stays in the temp folder.
TEST(DialogRunsE2E, GuiRunWithoutRuntimeVariableLeavesNoQtFolderBehind) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("QT_QPA_PLATFORM", "offscreen");
    sandbox.setEnv("XDG_RUNTIME_DIR", std::nullopt);
    Project project;
    project.script = e2e::reportScript({"SILENT"});
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("SILENT"), "FALSE");
    EXPECT_EQ(run.errors.find("XDG_RUNTIME_DIR"), std::string::npos) << run.errors;
    EXPECT_EQ(e2e::folderEntries(sandbox.temp()), std::vector<std::string>{});
}

}  // namespace
