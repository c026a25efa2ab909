// A setup that restarts the computer and resumes afterwards, run as the user runs it: the first run
// registers itself and asks for the restart; the desktop's autostart entry starts it again.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/registry/registry.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/desktop_entry_reader.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace {

constexpr const char* runKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";
constexpr const char* resumeValueName = "3E2E0001";  // from the product code of the e2e projects

// A per-user setup: the first run leaves a marker and restarts with resume; the resumed run reports.
e2e::Project resumingProject() {
    e2e::Project project;
    project.script = "Set Variable\n    ALLUSERS\n    FALSE\n"
                     "Does File/Folder Exist\n    RESUMED\n    $EXEDIR$first-run.txt\n    TRUE\n"
                     "If\n    RESUMED\n    0\n    TRUE\n    FALSE\n" +
                     e2e::reportScript({"RESUMED", "SILENT"}) +
                     "Else\n"
                     "Write to Text File\n    $EXEDIR$first-run.txt\n    started\n    FALSE\n"
                     "Reboot and Resume\n"
                     "Write to Text File\n    $EXEDIR$first-run.txt\n    not ended\n    FALSE\n"
                     "End\n";
    return project;
}

TEST(ResumeE2E, RestartRegistersTheSetupAndItsAutostartEntryResumesIt) {
    testsupport::Sandbox sandbox;
    // The setup stands in a folder with a blank: the Run value names it without quotes.
    const e2e::Package package(sandbox, resumingProject(), "setup folder");
    const std::string entryPath = sandbox.home() + "/.config/autostart/corvanta-run-3e2e0001.desktop";

    const e2e::ProgramRun first = package.run({"/s"});

    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(e2e::readFile(package.file("first-run.txt")), "started\r\n");
    EXPECT_EQ(sandbox.restartRequests(), 1);
    const auto value = reg::readValue(reg::Hive::CurrentUser, runKey, resumeValueName);
    ASSERT_TRUE(value.has_value());
    const auto entry = testsupport::readDesktopEntry(entryPath);
    ASSERT_FALSE(entry.empty()) << entryPath;
    const std::vector<std::string> command = testsupport::execArguments(entry.at("Exec"));
    ASSERT_EQ(command.size(), 1u) << entry.at("Exec");  // no arguments are added: no /s
    EXPECT_TRUE(fs::equivalent(command[0], package.program())) << command[0];

    // The desktop starts the entry's command at the next login.
    sandbox.setEnv("QT_QPA_PLATFORM", "offscreen");
    const e2e::ProgramRun resumed = e2e::runProgram(command[0], {});

    ASSERT_EQ(resumed.exitCode, 0) << resumed.errors;
    const auto report = package.report();
    EXPECT_EQ(report.at("RESUMED"), "TRUE");
    EXPECT_EQ(report.at("SILENT"), "FALSE");
    EXPECT_EQ(sandbox.restartRequests(), 1);
    EXPECT_FALSE(reg::readValue(reg::Hive::CurrentUser, runKey, resumeValueName).has_value());
    EXPECT_FALSE(fs::exists(entryPath));
}

}  // namespace
