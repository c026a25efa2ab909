// The setup program started from a real package, silently, in a sandbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "package/messages.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"
#include "tests/support/script_builder.h"

namespace fs = std::filesystem;

namespace {

using e2e::Package;
using e2e::Project;

constexpr int exitCompleted = 0;
constexpr int exitStartupFailed = 1;
constexpr int exitRuntimeError = 2;
constexpr int exitCompileFailed = 3;

Project reportingProject(const std::vector<std::string>& variables) {
    Project project;
    project.script = e2e::reportScript(variables);
    project.supportFiles = {{"greeting.txt", "hello\r\n"}, {"sub/nested.txt", "from a subfolder\r\n"}};
    return project;
}

TEST(StartupE2E, RunsTheScriptWithItsSupportFilesAndRemovesTheWorkFolder) {
    testsupport::Sandbox sandbox;
    Project project = reportingProject({"SUPPORTDIR", "EXTRACTED", "NESTED", "PACKAGECOPIED", "SILENT", "TITLE"});
    project.script = "Does File/Folder Exist\n    EXTRACTED\n    $SUPPORTDIR$greeting.txt\n    TRUE\n"
                     "Read from Text File\n    $SUPPORTDIR$sub\\nested.txt\n    NESTED\n    |\n"
                     "Does File/Folder Exist\n    PACKAGECOPIED\n    $MSIFILE$\n    TRUE\n" +
                     project.script;
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
    const auto report = package.report();
    EXPECT_EQ(report.at("EXTRACTED"), "TRUE");
    EXPECT_EQ(report.at("NESTED"), "from a subfolder");
    EXPECT_EQ(report.at("PACKAGECOPIED"), "TRUE");
    EXPECT_EQ(report.at("SILENT"), "TRUE");
    EXPECT_EQ(report.at("TITLE"), "E2E Product");
    EXPECT_TRUE(report.at("SUPPORTDIR").ends_with("\\kel1\\")) << report.at("SUPPORTDIR");
    // Nothing is left in the temp folder: no work folder, no database or language file.
    EXPECT_EQ(e2e::folderEntries(sandbox.temp()), std::vector<std::string>{});
}

// The argument text is the raw command line without the program, whether the program's path
// needs quotes (a blank in it) or not; assignments are read from the split arguments.
TEST(StartupE2E, ArgumentTextAndAssignmentsWithQuotedAndUnquotedProgramPaths) {
    for (const std::string folder : {"plain", "with blank"}) {
        SCOPED_TRACE(folder);
        testsupport::Sandbox sandbox;
        const Package package(sandbox, reportingProject({"CMDLINE", "A", "E", "X", "QUOTED"}), folder);

        const e2e::ProgramRun run = package.run({"/s", "A=b=c", "", "E=", "-x=1", "QUOTED=x y"});

        EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
        const auto report = package.report();
        EXPECT_EQ(report.at("CMDLINE"), "/s A=b=c \"\" E= -x=1 \"QUOTED=x y\"");
        EXPECT_EQ(report.at("A"), "b=c");  // the second "=" belongs to the value
        EXPECT_EQ(report.at("E"), "");     // defined, empty
        EXPECT_EQ(report.at("X"), "$X$");  // "-x=1" is a switch, not an assignment
        EXPECT_EQ(report.at("QUOTED"), "x y");
    }
}

TEST(StartupE2E, SelfExtractorPathIsLowerCased) {
    testsupport::Sandbox sandbox;
    const Package package(sandbox, reportingProject({"SFXPATH", "SFXFILE"}));
    struct Case {
        std::string argument, folder, file;
    };
    const std::vector<Case> cases = {
        {"/M=C:\\Downloads\\MySetup.EXE", "c:\\downloads\\", "mysetup.exe"},
        // The value is the argument minus its first three characters, whatever they are.
        {"ab/M=C:\\Some\\X.exe", "m=c:\\some\\", "x.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        fs::remove(package.file("report.txt"));
        const e2e::ProgramRun run = package.run({"/s", c.argument});
        EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
        const auto report = package.report();
        EXPECT_EQ(report.at("SFXPATH"), c.folder);
        EXPECT_EQ(report.at("SFXFILE"), c.file);
    }
}

TEST(StartupE2E, SecondInstanceUsesTheNextWorkFolderAndLeavesTheFirstAlone) {
    testsupport::Sandbox sandbox;
    const Package package(sandbox, reportingProject({"SUPPORTDIR"}));
    sandbox.writeFile(sandbox.temp() + "/kel1/left-behind.txt", "earlier run");

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
    EXPECT_TRUE(package.report().at("SUPPORTDIR").ends_with("\\kel2\\"));
    EXPECT_EQ(e2e::folderEntries(sandbox.temp()), std::vector<std::string>{"kel1"});
    EXPECT_EQ(e2e::readFile(sandbox.temp() + "/kel1/left-behind.txt"), "earlier run");
}

// The setup database and language file of another setup that started at the same moment are
// neither read nor removed: each run has files of its own.
TEST(StartupE2E, AnotherSetupsTemporaryFilesAreLeftAlone) {
    testsupport::Sandbox sandbox;
    const Package package(sandbox, reportingProject({"TITLE"}));
    sandbox.writeFile(sandbox.temp() + "/kel.tmp", "the database of another setup");
    sandbox.writeFile(sandbox.temp() + "/lang.loc", "the language file of another setup");

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
    EXPECT_EQ(package.report().at("TITLE"), "E2E Product");
    EXPECT_EQ(e2e::folderEntries(sandbox.temp()), (std::vector<std::string>{"kel.tmp", "lang.loc"}));
    EXPECT_EQ(e2e::readFile(sandbox.temp() + "/kel.tmp"), "the database of another setup");
    EXPECT_EQ(e2e::readFile(sandbox.temp() + "/lang.loc"), "the language file of another setup");
}

TEST(StartupE2E, PatchPackageAloneIsEnough) {
    testsupport::Sandbox sandbox;
    const Package package(sandbox, reportingProject({"TITLE"}));
    fs::rename(package.file("setup.msi"), package.file("setup.msp"));

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
    EXPECT_EQ(package.report().at("TITLE"), "E2E Product");
}

TEST(StartupE2E, SwitchedOffDialogIsNeitherLoadedNorShown) {
    testsupport::Sandbox sandbox;
    Project project = reportingProject({"TITLE"});
    project.script = "-Display Dialog\n    NoSuchDialog\n    |\n    |\n    |\n    |\n    |\n" + project.script;
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
    EXPECT_EQ(package.report().at("TITLE"), "E2E Product");
}

TEST(StartupE2E, ProgramNameWithTwoDotsKeepsAllButTheLastPart) {
    testsupport::Sandbox sandbox;
    Project project = reportingProject({"EXEFILE", "MSIFILE"});
    project.name = "my.app";  // my.app.exe beside my.app.res and my.app.msi
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitCompleted) << run.errors;
    const auto report = package.report();
    EXPECT_TRUE(report.at("EXEFILE").ends_with("\\my.app.exe")) << report.at("EXEFILE");
    EXPECT_TRUE(report.at("MSIFILE").ends_with("\\my.app.msi")) << report.at("MSIFILE");
}

// Each way the start-up can end on a message: exit code 1, the text on standard error, and in
// the temp folder only the work folder that the start-up leaves behind by design (with what had
// been extracted into it by then).
TEST(StartupE2E, StartupFailuresEndWithTheirMessage) {
    using Entries = std::vector<std::string>;
    struct Case {
        std::string what;
        std::function<void(const Package&)> damage;
        std::string message;
        std::optional<Entries> workFolder;  // nothing: no work folder left
    };
    const std::vector<Case> cases = {
        {"missing resource archive", [](const Package& p) { fs::remove(p.file("setup.res")); },
         package::message(2), Entries{}},
        {"corrupt resource archive",
         [](const Package& p) { std::ofstream(p.file("setup.res"), std::ios::binary) << "7z? not at all"; },
         package::message(3), Entries{}},
        {"no installer package", [](const Package& p) { fs::remove(p.file("setup.msi")); }, package::message(4),
         Entries{"greeting.txt", "sub"}},
        {"no appended database", [](const Package& p) { p.replaceAppendedData(""); }, "For internal use only",
         std::nullopt},
        {"truncated database", [](const Package& p) { p.replaceAppendedData("Comment\r\n$\r\n{ID}\r\n"); },
         package::message(5), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Sandbox sandbox;
        const Package package(sandbox, reportingProject({"TITLE"}));
        c.damage(package);

        const e2e::ProgramRun run = package.run({"/s"});

        EXPECT_EQ(run.exitCode, exitStartupFailed);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(package.report().empty());
        EXPECT_EQ(e2e::folderEntries(sandbox.temp()), c.workFolder ? Entries{"kel1"} : Entries{});
        if (c.workFolder) {
            EXPECT_EQ(e2e::folderEntries(sandbox.temp() + "/kel1"), *c.workFolder);
        }
    }
}

TEST(StartupE2E, LanguageFileReplacesTheMessages) {
    testsupport::Sandbox sandbox;
    const std::string projectFolder = e2e::writeProject(sandbox.folder() + "/project", reportingProject({"TITLE"}));
    sandbox.writeFile(projectFolder + "/lang.loc", "Message one\r\nDas Archiv fehlt\r\n");
    ASSERT_EQ(e2e::pack(projectFolder, sandbox.folder() + "/package").exitCode, 0);
    fs::remove(sandbox.folder() + "/package/setup.res");

    const e2e::ProgramRun run = e2e::runProgram(sandbox.folder() + "/package/setup.exe", {"/s"});

    EXPECT_EQ(run.exitCode, exitStartupFailed);
    EXPECT_NE(run.errors.find("Das Archiv fehlt"), std::string::npos) << run.errors;
}

TEST(StartupE2E, ScriptThatDoesNotCompileEndsWithExitCode3) {
    testsupport::Sandbox sandbox;
    const Package package(sandbox, reportingProject({"TITLE"}));
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"X", "1"});
    script.add("If", {"X", "0", "1", "FALSE"});  // no End
    package.replaceAppendedData(script.databaseText());

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitCompileFailed);
    EXPECT_NE(run.errors.find("line 2: Insufficient END statements"), std::string::npos) << run.errors;
    EXPECT_EQ(e2e::folderEntries(sandbox.temp()), std::vector<std::string>{});
}

TEST(StartupE2E, RuntimeErrorEndsWithExitCode2AndCleansUp) {
    testsupport::Sandbox sandbox;
    Project project = reportingProject({"TITLE"});
    // The root key must be a number: the script stops here with the runtime error report.
    project.script = "Read Registry\n    VALUE\n    not a number\n    Software\n    |\n" + project.script;
    const Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, exitRuntimeError);
    EXPECT_NE(run.errors.find(package::message(20)), std::string::npos) << run.errors;
    EXPECT_TRUE(package.report().empty());
    EXPECT_EQ(e2e::folderEntries(sandbox.temp()), std::vector<std::string>{});
}

}  // namespace
