// A product installed by a real package and the maintenance run of the same package: what the
// first run leaves in the maintenance cache is what the next run can read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

using e2e::Package;
using e2e::Project;

// Writes a registry value from NOTES and installs; then reports.
Project installingProject() {
    Project project;
    project.script =
        "Set Variable\n    TARGETDIR\n    C:\\E2E\\\n"
        "Write Registry\n    1\n    |\n    Software\\Halvecor\\E2E Maintenance\n    Notes\n    $NOTES$\n    FALSE\n"
        "    FALSE\n"
        "Create Folder\n    $TARGETDIR$logs\n"
        "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n" +
        e2e::reportScript({"MAINTENANCE", "RESULT", "LASTERROR"});
    return project;
}

// The one file of that name below a folder.
std::string findFile(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename() == name) found.push_back(entry.path().string());
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? std::string() : found.front();
}

// Components of 2 GiB and more: the maintenance run adds the sizes of the installed selection,
// and a value with line breaks of every kind keeps the saved condition list in pairs.
TEST(MaintenanceE2E, BigComponentsAndLineBreaksInValuesSurviveIntoTheMaintenanceRun) {
    testsupport::Sandbox sandbox;
    Project project = installingProject();
    project.moreProjectIni = "[Component Sizes]\nZOLT-PREDEF-COMPONENT = 3221225472\nData = 9223372036854775807\n";
    const Package package(sandbox, project);

    const e2e::ProgramRun installation = package.run({"/s", "NOTES=first\nsecond\rthird"});
    ASSERT_EQ(installation.exitCode, 0) << installation.errors;
    ASSERT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");

    // Every value on one line: CR LF only between the entries, the value's breaks encoded.
    const std::string conditions = e2e::readFile(findFile(sandbox.root(), "setup.par"));
    EXPECT_NE(conditions.find("\r\nfirst$NEWLINE$second$NEWLINE$third\r\n"), std::string::npos) << conditions;
    std::string betweenLineEnds = conditions;
    for (std::size_t end; (end = betweenLineEnds.find("\r\n")) != std::string::npos;) betweenLineEnds.erase(end, 2);
    EXPECT_EQ(betweenLineEnds.find_first_of("\r\n"), std::string::npos) << conditions;

    fs::remove(package.file("report.txt"));
    const e2e::ProgramRun maintenance = package.run({"/s"});
    EXPECT_EQ(maintenance.exitCode, 0) << maintenance.errors;
    EXPECT_EQ(package.report().at("MAINTENANCE"), "TRUE");
}

// Loading feature selections from a folder does what loading a missing file does: nothing.
TEST(MaintenanceE2E, LoadFeatureSelectionsFromAFolderDoesNothing) {
    testsupport::Sandbox sandbox;
    Project project;
    project.script = "Load Feature Selections\n    $EXEDIR$\n" + e2e::reportScript({"TARGETDIR"});
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(package.report().at("TARGETDIR").empty());
}

}  // namespace
