// Runs of a real package and what they know of their wizard pages, the display and Qt.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/child_process.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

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

// An X server of the test's own (Xvfb on a TCP port it picks, no lock or socket files), ended
// with the test. It keeps running between clients: a server that resets when its last client
// leaves refuses the connections that come during the reset.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen) {
        const auto xvfb = platform::findProgramOnPath("Xvfb");
        if (!xvfb) return;
        server_ = std::make_unique<platform::ChildProcess>(
            *xvfb, std::vector<std::string>{"-displayfd", "1", "-nolock", "-noreset", "-nolisten", "unix", "-listen",
                                            "tcp", "-screen", "0", screen});
        // Xvfb writes the display number once it accepts connections.
        platform::OutputLine line;
        while (server_->readLine(line) == platform::ChildProcess::ReadResult::line)
            if (line.stream == platform::OutputStream::standardOutput) {
                name_ = "127.0.0.1:" + line.text;
                return;
            }
    }

    // DISPLAY for the display; nothing when Xvfb is missing or did not start.
    const std::optional<std::string>& name() const { return name_; }

private:
    std::unique_ptr<platform::ChildProcess> server_;
    std::optional<std::string> name_;
};

// A silent run on a machine with a display sees the display's screen size and colour depth.
TEST(DialogRunsE2E, SilentRunReadsScreenSizeAndColourDepthFromTheDisplay) {
    testsupport::Sandbox sandbox;
    const VirtualDisplay display("1024x768x24");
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
