// Plug-in commands in real packages: kelpack packs the run-time libraries the script names, and
// the setup program runs them silently.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/setup_package.h"
#include "tests/support/file_facts.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

using e2e::ProgramRun;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An Eval command and an EditFile command on a file the script writes first, and a command of a
// plug-in that comes with the project's plugins/ folder; then the report of their variables.
const std::string pluginScript = R"(Set Variable
    NAME
    World
Set Variable
    CHECK
    |
Set Variable
    EDITED
    |
Set Variable
    PARAMETERS
    |
Write to Text File
    $EXEDIR$config.ini
    greeting=HELLO
    FALSE
Eval
    $NAME$="World" and "10"<"9"^|^CHECK
    EvalDesigner.dll\EvalRunner.dll
EditFile
    $EXEDIR$config.ini^|^HELLO^|^Hello $NAME$^|^EDITED^|^0
    EditFileDesigner.dll\EditFileRunner.dll
Custom
    from the project
    CustomDesigner.dll\Custom.dll
)" + e2e::reportScript({"CHECK", "EDITED", "PARAMETERS", "NAME"});

class PluginE2ETest : public ::testing::Test {
protected:
    std::string projectFolder() const { return sandbox.folder() + "/project"; }
    std::string packageFolder() const { return sandbox.folder() + "/package"; }

    ProgramRun pack(const std::string& script) const {
        e2e::Project project;
        project.script = script;
        e2e::writeProject(projectFolder(), project);
        fs::create_directories(projectFolder() + "/plugins");
        fs::copy_file(TEST_RUNNER_LIBRARY, projectFolder() + "/plugins/Custom.dll");
        return e2e::pack(projectFolder(), packageFolder());
    }
    ProgramRun runSilently() const { return e2e::runProgram(packageFolder() + "/setup.exe", {"/s"}); }

    testsupport::Sandbox sandbox;
};

TEST_F(PluginE2ETest, EvalAndEditFileRunInASilentSetup) {
    const ProgramRun packed = pack(pluginScript);
    ASSERT_EQ(packed.exitCode, 0) << packed.errors;
    EXPECT_FALSE(contains(packed.errors, "warning")) << packed.errors;
    const ProgramRun listing = e2e::runProgram("7zz", {"l", packageFolder() + "/setup.res"});
    EXPECT_TRUE(contains(listing.output, "EvalRunner.dll")) << listing.output;
    EXPECT_TRUE(contains(listing.output, "EditFileRunner.dll"));
    EXPECT_TRUE(contains(listing.output, "Custom.dll"));
    EXPECT_FALSE(contains(listing.output, "Designer.dll"));

    const ProgramRun run = runSilently();

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const auto report = e2e::readReport(packageFolder() + "/report.txt");
    EXPECT_EQ(report.at("CHECK"), "TRUE");
    EXPECT_EQ(report.at("EDITED"), "SUCCESS");
    EXPECT_EQ(report.at("PARAMETERS"), "from the project");
    EXPECT_EQ(report.at("NAME"), "World");
    EXPECT_EQ(e2e::readFile(packageFolder() + "/config.ini"), "greeting=Hello World\r\n");
}

// A file of another user keeps its owner, group, mode and access list; every name of a
// hard-linked file sees the edit.
TEST_F(PluginE2ETest, EditFileKeepsOwnerAccessListAndHardLinks) {
    const std::string folder = sandbox.root() + "/etc";
    const auto foreignFacts = testsupport::makeForeignAndLinkedFiles(folder, "ini", "greeting=HELLO\r\n");
    if (!foreignFacts) GTEST_SKIP() << "only root can give a file to another user";
    const std::string editFile = "    EditFileDesigner.dll\\EditFileRunner.dll\n";
    ASSERT_EQ(pack("EditFile\n    C:\\etc\\foreign.ini^|^HELLO^|^Hello^|^FOREIGN^|^0\n" + editFile +
                   "EditFile\n    C:\\etc\\linked.ini^|^HELLO^|^Hello^|^LINKED^|^0\n" + editFile +
                   e2e::reportScript({"FOREIGN", "LINKED"}))
                  .exitCode,
              0);

    const ProgramRun run = runSilently();

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const auto report = e2e::readReport(packageFolder() + "/report.txt");
    EXPECT_EQ(report.at("FOREIGN"), "SUCCESS");
    EXPECT_EQ(report.at("LINKED"), "SUCCESS");
    EXPECT_EQ(e2e::readFile(folder + "/foreign.ini"), "greeting=Hello\r\n");
    EXPECT_EQ(testsupport::factsOf(folder + "/foreign.ini"), *foreignFacts);
    EXPECT_EQ(e2e::readFile(folder + "/other-name.ini"), "greeting=Hello\r\n");
    EXPECT_EQ(e2e::folderEntries(folder), (std::vector<std::string>{"foreign.ini", "linked.ini", "other-name.ini"}));
}

TEST_F(PluginE2ETest, ALibraryMissingAtRunTimeIsSkippedWithTheMessageOnStandardError) {
    ASSERT_EQ(pack(pluginScript).exitCode, 0);
    ASSERT_EQ(e2e::runProgram("7zz", {"d", packageFolder() + "/setup.res", "EvalRunner.dll"}).exitCode, 0);

    const ProgramRun run = runSilently();

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(contains(run.errors, "Unable to load plug-in library.")) << run.errors;
    const auto report = e2e::readReport(packageFolder() + "/report.txt");
    EXPECT_EQ(report.at("CHECK"), "");
    EXPECT_EQ(report.at("EDITED"), "SUCCESS");
}

TEST_F(PluginE2ETest, KelpackRefusesAScriptNamingALibraryItCannotFind) {
    const ProgramRun packed = pack("Missing\n    x\n    MissingDesigner.dll\\Missing.dll\n");
    EXPECT_EQ(packed.exitCode, 1);
    EXPECT_TRUE(contains(packed.errors, "script.txt line 1: the plug-in library Missing.dll of Missing")) << packed.errors;
    EXPECT_FALSE(fs::exists(packageFolder()));
}

}  // namespace
