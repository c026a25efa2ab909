// kelpack: the package it builds from a project, and how it refuses a project it cannot build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/text_form.h"
#include "package/appended_data.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

using e2e::ProgramRun;
using e2e::Project;

constexpr const char* reportCommand = "Write to Text File\n    $EXEDIR$report.txt\n    ran\n    FALSE\n";

std::string appendedPart(const std::string& nativePath) {
    const std::string bytes = e2e::readFile(nativePath);
    return bytes.substr(static_cast<std::size_t>(package::imageEnd(bytes)));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class KelpackTest : public ::testing::Test {
protected:
    std::string projectFolder() const { return sandbox.folder() + "/project"; }
    std::string output() const { return sandbox.folder() + "/package"; }

    // Writes a project with the given script and project file (the default one when empty).
    void writeProject(const std::string& script, const std::string& ini = {}) {
        Project project;
        project.script = script;
        e2e::writeProject(projectFolder(), project);
        if (!ini.empty()) sandbox.writeFile(projectFolder() + "/project.ini", ini);
    }
    ProgramRun pack() const { return e2e::pack(projectFolder(), output()); }

    testsupport::Sandbox sandbox;
};

TEST_F(KelpackTest, BuildsACompletePackage) {
    writeProject(reportCommand);
    sandbox.writeFile(projectFolder() + "/support/plugin/readme.txt", "support file");
    sandbox.writeFile(projectFolder() + "/lang.loc", "Message one\r\nMessage two\r\n");
    sandbox.writeFile(projectFolder() + "/setup.bmp", "BM picture");
    sandbox.writeFile(projectFolder() + "/data/offline/file.bin", "data file");

    const ProgramRun built = pack();

    ASSERT_EQ(built.exitCode, 0) << built.errors;
    EXPECT_EQ(e2e::folderEntries(output()),
              (std::vector<std::string>{"data", "kel.dll", "msi.dll", "setup.bmp", "setup.exe", "setup.msi", "setup.res"}));
    EXPECT_EQ(e2e::folderEntries(sandbox.folder()), (std::vector<std::string>{"package", "project", "root", "tmp"}));
    EXPECT_TRUE((fs::status(output() + "/setup.exe").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(appendedPart(output() + "/kel.dll"), "Message one\r\nMessage two\r\n");
    EXPECT_EQ(e2e::readFile(output() + "/setup.bmp"), "BM picture");
    EXPECT_EQ(e2e::readFile(output() + "/data/offline/file.bin"), "data file");

    const std::string database = appendedPart(output() + "/setup.exe");
    EXPECT_TRUE(database.starts_with("Write to Text File\r\n$\r\n{")) << database;
    EXPECT_TRUE(database.ends_with("\r\n{3E2E0001-0000-4000-8000-000000000002}\r\n$\r\n"));

    const ProgramRun listing = e2e::runProgram("7zz", {"l", output() + "/setup.res"});
    EXPECT_TRUE(contains(listing.output, "plugin/readme.txt")) << listing.output;
    // The installer package's package code is the revision code.
    const ProgramRun summary = e2e::runProgram("msiinfo", {"suminfo", output() + "/setup.msi"});
    EXPECT_TRUE(contains(summary.output, "{3E2E0001-0000-4000-8000-000000000002}")) << summary.output;
    const ProgramRun properties = e2e::runProgram("msiinfo", {"export", output() + "/setup.msi", "Property"});
    EXPECT_TRUE(contains(properties.output, "ProductCode\t{3E2E0001-0000-4000-8000-000000000001}"));
    EXPECT_TRUE(contains(properties.output, "ProductName\tE2E Product"));
    EXPECT_TRUE(contains(properties.output, "Manufacturer\tE2E Publisher"));
}

TEST_F(KelpackTest, WithoutSupportFilesTheArchiveIsEmptyAndTheSetupStillRuns) {
    writeProject(reportCommand);
    ASSERT_EQ(pack().exitCode, 0);

    const ProgramRun run = e2e::runProgram(output() + "/setup.exe", {"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(e2e::readFile(output() + "/report.txt"), "ran\r\n");
}

TEST_F(KelpackTest, TheSameProjectGivesTheSameProgram) {
    writeProject("Set Variable\n    X\n    1\n" + std::string(reportCommand));
    ASSERT_EQ(pack().exitCode, 0);
    ASSERT_EQ(e2e::pack(projectFolder(), sandbox.folder() + "/again").exitCode, 0);
    EXPECT_EQ(e2e::readFile(output() + "/setup.exe"), e2e::readFile(sandbox.folder() + "/again/setup.exe"));
}

// The readable script: comments, blank lines, empty parameters ("|"), kept blanks, switched-off
// commands, all as the setup program reads them back.
TEST_F(KelpackTest, ScriptFileBecomesTheDatabaseTheAuthorMeant) {
    writeProject("# comment\n"
                 "\n"
                 "Set Variable\n"
                 "    EMPTY\n"
                 "    |\n"
                 "Set Variable\n"
                 "\tPADDED\n"
                 "\t|  two blanks\n"
                 "-Set Variable\n"
                 "    PADDED\n"
                 "    switched off\n"
                 "Write to Text File\n"
                 "    $EXEDIR$report.txt\n"
                 "    [$EMPTY$][$PADDED$]\n"
                 "    FALSE\n");
    ASSERT_EQ(pack().exitCode, 0);

    const ProgramRun run = e2e::runProgram(output() + "/setup.exe", {"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(e2e::readFile(output() + "/report.txt"), "[][  two blanks]\r\n");
}

// Mistakes in the script file: exit code 1, the file and line on standard error, no package.
TEST_F(KelpackTest, ScriptMistakesNameTheirLine) {
    struct Case {
        std::string script, error;
    };
    const std::vector<Case> cases = {
        {"Set Variable\n    X\n    $\n", "script.txt line 3: a parameter cannot be \"$\""},
        {"# comment\n    X\n", "script.txt line 2: a parameter line before the first command"},
        {"Comment\n    one\rtwo\n", "script.txt line 2: a carriage return inside the line"},
        {"-\n", "script.txt line 1: an action name is missing"},
        // Compiler findings point at the command's line in the script file.
        {"# comment\n\nSet Variable\n    X\n    1\n\n# jump\nGoTo Label\n    Nowhere\n",
         "script.txt line 8: LABEL undefined: Nowhere"},
        {"If\n    UNKNOWN\n    0\n    1\n    FALSE\nEnd\n", "script.txt line 1: Variable not defined: UNKNOWN"},
        {"Set Variable\n    X\n    1\nIf\n    X\n    0\n    1\n    FALSE\n\nComment\n    no End\n",
         "script.txt line 10: Insufficient END statements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        writeProject(c.script);

        const ProgramRun run = pack();

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.errors, c.error)) << run.errors;
        EXPECT_FALSE(fs::exists(output()));
        EXPECT_EQ(e2e::folderEntries(sandbox.folder()), (std::vector<std::string>{"project", "root", "tmp"}));
    }
}

TEST_F(KelpackTest, ProjectFileMistakesNameTheirLine) {
    const std::string codes = "ProductCode = {3E2E0001-0000-4000-8000-000000000001}\n"
                              "RevisionCode = {3E2E0001-0000-4000-8000-000000000002}\n";
    struct Case {
        std::string ini, error;
    };
    const std::vector<Case> cases = {
        {"[Product]\nName = setup\nTitle = T\nRevisionCode = {3E2E0001-0000-4000-8000-000000000002}\n",
         "project.ini: [Product] ProductCode is missing"},
        {"[Product]\nName = setup\nTitle = T\nProductCode = 3E2E0001\n"
         "RevisionCode = {3E2E0001-0000-4000-8000-000000000002}\n",
         "project.ini line 4: ProductCode must be a GUID in braces"},
        {"[Product]\nName = setup\nTitle = T\n" + codes + "Colour = blue\n", "project.ini line 6: unknown key \"Colour\""},
        {"[Product]\nName = setup\nTitle = T\n" + codes + "Title = again\n", "project.ini line 6: Title is given twice"},
        {"[Product]\nName = a/b\nTitle = T\n" + codes, "project.ini line 2: Name \"a/b\" cannot be a file name"},
        {"[Product]\nName = setup\nTitle = T\n" + codes + "MediaMode = 7\n",
         "project.ini line 6: MediaMode must be 1, 2 or 3"},
        {"[Product]\nName = setup\nTitle = T\n" + codes + "[Plug-in Actions]\n$\n",
         "project.ini line 7: a plug-in action cannot be named \"$\""},
        {"[Product]\nName = setup\nTitle = T\n" + codes + "[Component Sizes]\nMain = big\n",
         "project.ini line 7: the size of Main must be a number of bytes"},
        {"[Product]\nName = setup\nTitle = T\n" + codes + "[Component Sizes]\nMain = 9223372036854775808\n",
         "project.ini line 7: the size of Main must be a number of bytes up to 9223372036854775807"},
        {"Name = setup\n", "project.ini line 1: an entry before the first section"},
        {"[Files]\n", "project.ini line 1: unknown section [Files]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        writeProject(reportCommand, c.ini);

        const ProgramRun run = pack();

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.errors, c.error)) << run.errors;
        EXPECT_FALSE(fs::exists(output()));
    }
}

TEST_F(KelpackTest, ProjectListsGoIntoTheDatabase) {
    writeProject(reportCommand, e2e::projectIni("setup") + "MediaMode = 2\n[Plug-in Actions]\nEval\n"
                                                             "[Component Sizes]\nMain Program = 1048576\n");
    ASSERT_EQ(pack().exitCode, 0);
    const std::string database = appendedPart(output() + "/setup.exe");
    EXPECT_TRUE(contains(database, "\r\nE2E Product\r\nEval\r\n$\r\nE2E Publisher\r\n")) << database;
    EXPECT_TRUE(contains(database, "\r\n2\r\nMain Program\r\n1048576\r\n$\r\n")) << database;
}

TEST_F(KelpackTest, RawDatabaseIsUsedAsItIs) {
    const std::string database = "Comment\r\n$\r\n{00000000-0000-0000-0000-000000000001}\r\n$\r\n"
                                 "{00000000-0000-0000-0000-000000000001}\r\nhello\r\n$\r\n\r\n$\r\n"
                                 "{3E2E0001-0000-4000-8000-000000000001}\r\nRaw Product\r\n$\r\n"
                                 "Raw Publisher\r\n\r\n\r\n\r\n\r\n\r\n$\r\n1\r\n$\r\n"
                                 "{3E2E0001-0000-4000-8000-000000000002}\r\n$\r\n";
    sandbox.writeFile(projectFolder() + "/project.ini", "[Product]\nName = raw\n");
    sandbox.writeFile(projectFolder() + "/setup.db", database);

    const ProgramRun built = pack();

    ASSERT_EQ(built.exitCode, 0) << built.errors;
    EXPECT_EQ(appendedPart(output() + "/raw.exe"), database);
    const ProgramRun properties = e2e::runProgram("msiinfo", {"export", output() + "/raw.msi", "Property"});
    EXPECT_TRUE(contains(properties.output, "ProductName\tRaw Product"));
    EXPECT_EQ(e2e::runProgram(output() + "/raw.exe", {"/s"}).exitCode, 0);
}

TEST_F(KelpackTest, RawDatabaseMistakes) {
    struct Case {
        std::string ini, database, error;
    };
    const std::string productValues = "{3E2E0001-0000-4000-8000-000000000001}\r\nRaw\r\n$\r\n\r\n\r\n\r\n\r\n\r\n";
    const std::vector<Case> cases = {
        // Command 2 is an End without an If: the error stands on the database's line 2.
        {"[Product]\nName = raw\n",
         "Comment\r\nEnd\r\n$\r\n{A}\r\n{B}\r\n$\r\n$\r\n\r\n\r\n$\r\n" + productValues +
             "\r\n\r\n$\r\n1\r\n$\r\n{3E2E0001-0000-4000-8000-000000000002}\r\n$\r\n",
         "setup.db line 2: Too many END statements"},
        {"[Product]\nName = raw\n", "Comment\r\n$\r\n{A}\r\n", "setup.db: "},
        {"[Product]\nName = raw\n",
         "Comment\r\n$\r\n$\r\n$\r\n\r\n$\r\n" + productValues + "\r\n$\r\n1\r\n$\r\n{R}\r\n$\r\n",
         "setup.db: the identifier list has 0 entries, the command list 1"},
        {"[Product]\nName = raw\nTitle = Other\n", "", "project.ini line 3: Title is given by setup.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        sandbox.writeFile(projectFolder() + "/project.ini", c.ini);
        sandbox.writeFile(projectFolder() + "/setup.db", c.database);

        const ProgramRun run = pack();

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.errors, c.error)) << run.errors;
        EXPECT_FALSE(fs::exists(output()));
    }
}

TEST_F(KelpackTest, ProjectNeedsExactlyOneScript) {
    writeProject(reportCommand);
    sandbox.writeFile(projectFolder() + "/setup.db", "");
    EXPECT_TRUE(contains(pack().errors, "has both script.txt and setup.db"));
    fs::remove(projectFolder() + "/setup.db");
    fs::remove(projectFolder() + "/script.txt");
    EXPECT_TRUE(contains(pack().errors, "has neither script.txt nor setup.db"));
}

// The output folder is replaced only by a complete package, and only when it is empty or an
// earlier package.
TEST_F(KelpackTest, OutputFolderIsReplacedOnlyByACompletePackage) {
    sandbox.writeFile(output() + "/notes.txt", "not a package");
    writeProject(reportCommand);
    const ProgramRun refused = pack();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(contains(refused.errors, "is neither empty nor an earlier package")) << refused.errors;
    EXPECT_EQ(e2e::folderEntries(output()), std::vector<std::string>{"notes.txt"});

    fs::remove(output() + "/notes.txt");
    ASSERT_EQ(pack().exitCode, 0);
    const std::string firstProgram = e2e::readFile(output() + "/setup.exe");
    sandbox.writeFile(output() + "/stale.txt", "from an earlier build");

    writeProject("If\n    UNKNOWN\n    0\n    1\n    FALSE\nEnd\n");
    EXPECT_EQ(pack().exitCode, 1);
    EXPECT_EQ(e2e::readFile(output() + "/setup.exe"), firstProgram);
    EXPECT_TRUE(fs::exists(output() + "/stale.txt"));

    writeProject("Set Variable\n    X\n    1\n");
    ASSERT_EQ(pack().exitCode, 0);
    EXPECT_NE(e2e::readFile(output() + "/setup.exe"), firstProgram);
    EXPECT_FALSE(fs::exists(output() + "/stale.txt"));
    EXPECT_EQ(e2e::folderEntries(sandbox.folder()), (std::vector<std::string>{"package", "project", "root", "tmp"}));
}

TEST_F(KelpackTest, OutputInsideAFolderThatGoesIntoThePackageIsRefused) {
    writeProject(reportCommand);
    for (const std::string inside : {"/support/out", "/data"}) {
        const ProgramRun run = e2e::pack(projectFolder(), projectFolder() + inside);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.errors, "lies inside the project's")) << run.errors;
    }
    EXPECT_EQ(e2e::folderEntries(projectFolder()), (std::vector<std::string>{"project.ini", "script.txt"}));
}

TEST_F(KelpackTest, WarnsAboutActionsNobodyKnows) {
    writeProject("Set variable\n    X\n    1\n-Nothing Known\n");
    const ProgramRun built = pack();
    EXPECT_EQ(built.exitCode, 0);
    EXPECT_TRUE(contains(built.errors, "script.txt line 1: warning: \"Set variable\" is neither a built-in action"))
        << built.errors;
    EXPECT_FALSE(contains(built.errors, "Nothing Known"));  // switched off: never runs
}

// Dialogs: forms/N.txt becomes N.dfm and forms/N.kelf N.dfm.kelf, beside the support files in the
// resource archive.
TEST_F(KelpackTest, DialogFormsGoIntoTheResourceArchive) {
    const std::string welcomeText = "object WelcomeForm: TWelcomeForm\n"
                                    "  Caption = 'Welcome to ' + #39'Setup'#39\n"
                                    "  Width = 400\n"
                                    "  Font.Height = -11\n"
                                    "  object Next: TButton\n"
                                    "    Caption = '&Next'\n"
                                    "    Anchors = [akRight, akBottom]\n"
                                    "  end\n"
                                    "end\n";
    writeProject("Display Dialog\n    Welcome\n    |\n    |\n    |\n    |\n    |\n"
                 "Display Dialog\n    finish\n    |\n    |\n    |\n    |\n    |\n"
                 "Display Dialog\n    License\n    |\n    |\n    |\n    |\n    |\n"
                 "-Display Dialog\n    SwitchedOff\n    |\n    |\n    |\n    |\n    |\n");
    sandbox.writeFile(projectFolder() + "/support/readme.txt", "support file");
    sandbox.writeFile(projectFolder() + "/forms/welcome.txt", welcomeText);
    sandbox.writeFile(projectFolder() + "/forms/welcome.kelf", "rule one\r\nrule two\r\n");
    sandbox.writeFile(projectFolder() + "/forms/finish.txt", "object FinishForm: TFinishForm\nend\n");

    const ProgramRun built = pack();

    ASSERT_EQ(built.exitCode, 0) << built.errors;
    // The dialog look-up ignores letter case, as the setup program's file look-ups do.
    EXPECT_TRUE(contains(built.errors, "script.txt line 15: warning: the dialog \"License\" has no form in forms/"))
        << built.errors;
    EXPECT_FALSE(contains(built.errors, "\"Welcome\"")) << built.errors;
    EXPECT_FALSE(contains(built.errors, "\"finish\"")) << built.errors;
    EXPECT_FALSE(contains(built.errors, "SwitchedOff")) << built.errors;

    const ProgramRun listing = e2e::runProgram("7zz", {"l", "-ba", output() + "/setup.res"});
    for (const char* entry : {"readme.txt", "welcome.dfm", "welcome.dfm.kelf", "finish.dfm", "finish.dfm.kelf"})
        EXPECT_TRUE(contains(listing.output, std::string(" ") + entry + "\n")) << entry << "\n" << listing.output;

    const std::string extracted = sandbox.folder() + "/extracted";
    ASSERT_EQ(e2e::runProgram("7zz", {"x", "-y", "-o" + extracted, output() + "/setup.res"}).exitCode, 0);
    const dfm::BinaryForm welcome = dfm::readBinaryForm(e2e::readFile(extracted + "/welcome.dfm"), "welcome.dfm");
    ASSERT_TRUE(welcome.resource.has_value());
    EXPECT_EQ(welcome.resource->name, "TWELCOMEFORM");
    EXPECT_EQ(dfm::writeTextForm(welcome.root), dfm::writeTextForm(dfm::readTextForm(welcomeText, "welcome.txt")));
    EXPECT_EQ(e2e::readFile(extracted + "/welcome.dfm.kelf"), "rule one\r\nrule two\r\n");
    EXPECT_EQ(dfm::readBinaryForm(e2e::readFile(extracted + "/finish.dfm"), "finish.dfm").root.className,
              "TFinishForm");
    // The setup program requires a rules file: an empty one stands in for the missing finish.kelf.
    EXPECT_TRUE(fs::is_regular_file(extracted + "/finish.dfm.kelf"));
    EXPECT_EQ(e2e::readFile(extracted + "/finish.dfm.kelf"), "");
}

TEST_F(KelpackTest, DialogFormMistakesBuildNoPackage) {
    struct Case {
        std::map<std::string, std::string> files;  // below the project folder
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{"forms/bad.txt", "object BadForm: TBadForm\n  Width = )\nend\n"}}, "forms/bad.txt:2:"},
        {{{"forms/bad.txt", "object BadForm: TBadForm\n  Caption = 'unterminated\n"}}, "forms/bad.txt:2:"},
        {{{"forms/bad.txt", "object BadForm: TBadForm\n"}}, "forms/bad.txt:"},
        {{{"forms/welcome.txt", "object WelcomeForm: TWelcomeForm\nend\n"}, {"support/Welcome.DFM", "old form"}},
         "forms/welcome.txt becomes welcome.dfm, which another support file or form already names"},
        {{{"forms/welcome.txt", "object WelcomeForm: TWelcomeForm\nend\n"}, {"support/welcome.dfm.kelf", "rules"}},
         "forms/welcome.txt becomes welcome.dfm.kelf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fs::remove_all(projectFolder());
        writeProject(reportCommand);
        for (const auto& [path, content] : c.files) sandbox.writeFile(projectFolder() + "/" + path, content);

        const ProgramRun run = pack();

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.errors, "kelpack: " + c.error)) << run.errors;
        EXPECT_FALSE(fs::exists(output()));
        EXPECT_EQ(e2e::folderEntries(sandbox.folder()), (std::vector<std::string>{"project", "root", "tmp"}));
    }
}

}  // namespace
