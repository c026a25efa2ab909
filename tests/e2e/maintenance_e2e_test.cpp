// A product's life through its setup program: installed from the package, modified from the package
// and from the maintenance cache, and removed with its uninstall entry's command, as a user (or a
// deployment tool) would run them; what the first run leaves in the maintenance cache is what the
// next run can read.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows_path.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
using e2e::Package;
using e2e::Project;

namespace {

constexpr const char* productCode = "{3E2E0001-0000-4000-8000-000000000001}";

// Two features; MINIMUM=TRUE on the command line switches the documents off. A removal run (the
// uninstall entry's command) removes the product.
std::string twoFeatureScript(const std::string& targetFolder) {
    return "Define Component\n    Program\n    TRUE\n    The program.\n"
           "Define Component\n    Docs\n    TRUE\n    The documents.\n"
           "If\n    MINIMUM\n    0\n    TRUE\n    FALSE\n"
           "Set Component State\n    Docs\n    FALSE\n"
           "End\n"
           "Set Variable\n    TARGETDIR\n    " + targetFolder + "\n"
           "If\n    REMOVE\n    0\n    TRUE\n    FALSE\n"
           "Apply Changes\n    |\n    RESULT\n    FALSE\n    TRUE\n"
           "Else\n"
           "Get Component State\n    Program\n    WANTPROGRAM\n"
           "If\n    WANTPROGRAM\n    0\n    TRUE\n    FALSE\n" +
           e2e::installFilesCommand("support\\app", false, "$TARGETDIR$app") +
           "End\n"
           "Get Component State\n    Docs\n    WANTDOCS\n"
           "If\n    WANTDOCS\n    0\n    TRUE\n    FALSE\n" +
           e2e::installFilesCommand("support\\docs", false, "$TARGETDIR$docs") +
           "End\n"
           "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n"
           "End\n" +
           e2e::reportScript({"RESULT", "LASTERROR"});
}

class ProductLife : public ::testing::Test {
protected:
    ProductLife() { sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }


    std::string installed(const std::string& relative) const { return sandbox.root() + "/Maint/" + relative; }

    testsupport::Sandbox sandbox;
};

TEST_F(ProductLife, ModifyFromThePackageAndFromTheCacheThenRemoveWithTheUninstallEntry) {
    Project project;
    project.script = twoFeatureScript("C:\\Maint\\");
    project.supportFiles = {{"app/hello.txt", "hello\n"}, {"docs/readme.txt", "read me\n"}};
    const Package package(sandbox, project);
    EXPECT_TRUE(fs::exists(package.file(std::string("data/") + productCode))) << "the source marker";

    e2e::ProgramRun run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");
    EXPECT_TRUE(fs::exists(installed("app/hello.txt")));
    EXPECT_TRUE(fs::exists(installed("docs/readme.txt")));

    // Modify from the package: it finds its sources in its own data folder.
    fs::remove(package.file("report.txt"));
    run = package.run({"/s", "MINIMUM=TRUE"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");
    EXPECT_TRUE(fs::exists(installed("app/hello.txt"))) << "the feature kept";
    EXPECT_FALSE(fs::exists(installed("docs/readme.txt"))) << "the feature switched off";

    // Modify from the maintenance cache (the uninstall entry's ModifyPath), its sources pointed at
    // the cache's data folder as a user answering the folder prompt would.
    const auto modifyPath = e2e::uninstallEntryValue("ModifyPath");
    ASSERT_TRUE(modifyPath);
    const std::string cachedProgram = *platform::toNativePath(*modifyPath);
    const std::string cache = fs::path(cachedProgram).parent_path().string();
    sandbox.writeFile(cache + "/data/" + productCode, "");
    run = e2e::runProgram(cachedProgram, {"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(e2e::readReport(cache + "/report.txt").at("RESULT"), "COMPLETE");
    for (const char* file : {"setup.exe", "setup.msi", "setup.res", "kel.dll", "msi.dll"})
        EXPECT_GT(fs::file_size(cache + "/" + file), 0u) << file << " survives a run of the cached program";

    // Remove with the uninstall entry's command.
    const auto uninstall = e2e::uninstallEntryValue("UninstallString");
    ASSERT_TRUE(uninstall);
    const std::string quoted = "\"" + *modifyPath + "\"";
    ASSERT_EQ(uninstall->substr(0, quoted.size()), quoted);
    run = e2e::runProgram(cachedProgram, {"REMOVE=TRUE", "MODIFY=FALSE", "/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(fs::exists(installed("app/hello.txt")));
    EXPECT_FALSE(e2e::uninstallEntryValue("UninstallString"));
    EXPECT_FALSE(fs::exists(cache));
}

// Deployment tools read the exit code: a script that ran to its end after a failed installation
// says so with msiexec's code 1603, of which a Linux exit status keeps the low eight bits.
TEST_F(ProductLife, AFailedInstallationEndsWithMsiexecsCode) {
    Project project;
    project.script = twoFeatureScript("C:\\Blocked\\");
    project.supportFiles = {{"app/hello.txt", "hello\n"}, {"docs/readme.txt", "read me\n"}};
    const Package package(sandbox, project);
    sandbox.writeFile(sandbox.root() + "/Blocked", "a file where the installation folder must go");

    const e2e::ProgramRun run = package.run({"/s"});
    EXPECT_EQ(run.exitCode, 1603 % 256) << run.errors;
    EXPECT_EQ(package.report().at("RESULT"), "ERROR");
    EXPECT_FALSE(e2e::uninstallEntryValue("UninstallString"));
}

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
