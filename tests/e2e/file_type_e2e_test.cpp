// "Create File Type" and "Advertised Shortcut" through the real programs: kelpack packs their rows,
// the setup program installs them, and the uninstall entry's command takes them away.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/child_process.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/mime_query.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* greetingType = "text/x-e2e-greeting";

std::string fileTypeCommand(const std::string& program) {
    return "Create File Type\n    .greet\n    " + program +
           "\n    Greeting card\n    text/x-e2e-greeting\n    |\n    Halvecor.Greeting\n    |\n";
}

// Installs the program with its file type and an advertised shortcut; a removal run (the uninstall
// entry's command) removes the product.
std::string fileTypeScript() {
    return "Set Variable\n    TARGETDIR\n    C:\\Types\\\n"
           "If\n    REMOVE\n    0\n    TRUE\n    FALSE\n"
           "Apply Changes\n    |\n    RESULT\n    FALSE\n    TRUE\n"
           "Else\n" +
           e2e::installFilesCommand("support\\app", false, "$TARGETDIR$app") + fileTypeCommand("$TARGETDIR$app\\greeter") +
           "Advertised Shortcut\n    $TARGETDIR$app\\greeter\n    Greeter\n    $TARGETDIR$menu\n    Greets\n    --card\n"
           "    |\n    |\n    |\n    |\n"
           "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n"
           "End\n" +
           e2e::reportScript({"RESULT", "LASTERROR"});
}

std::string exportedTable(const std::string& msi, const std::string& table) {
    return platform::runProgram("msiinfo", {"export", msi, table}).standardOutput;
}

class FileTypeRun : public ::testing::Test {
protected:
    FileTypeRun() {
        project.script = fileTypeScript();
        project.supportFiles = {{"app/greeter", "#!/bin/sh\necho greetings\n"}, {"app/about.txt", "about\n"}};
    }


    testsupport::Sandbox sandbox;
    e2e::Project project;
};

TEST_F(FileTypeRun, KelpackPacksTheRowsOnAFeatureOfTheirOwn) {
    const e2e::Package package(sandbox, project);
    const std::string msi = package.file("setup.msi");
    const std::string extension = exportedTable(msi, "Extension");
    const auto row = extension.find("\ngreet\t");
    ASSERT_NE(row, std::string::npos) << extension;
    const std::string line = extension.substr(row + 1, extension.find('\n', row + 1) - row - 1);
    // greet, the program's own component, the ProgId, the MIME type, the change's feature.
    EXPECT_NE(line.find("\tHalvecor.Greeting\ttext/x-e2e-greeting\tFFT"), std::string::npos) << line;
    const std::string component = line.substr(6, line.find('\t', 6) - 6);
    // The program, the second file of its folder, is moved into a component of its own.
    EXPECT_EQ(component.substr(component.size() - 3), "_k2") << component;
    EXPECT_NE(exportedTable(msi, "File").find("\t" + component + "\tgreeter\t"), std::string::npos)
        << exportedTable(msi, "File");
    EXPECT_NE(exportedTable(msi, "ProgId").find("Halvecor.Greeting\t\t\tGreeting card"), std::string::npos);
    EXPECT_NE(exportedTable(msi, "Verb").find("greet\topen\t1\topen\t\"%1\""), std::string::npos)
        << exportedTable(msi, "Verb");
    EXPECT_NE(exportedTable(msi, "MIME").find("text/x-e2e-greeting\tgreet"), std::string::npos);
    const std::string condition = exportedTable(msi, "Condition");
    EXPECT_NE(condition.find("FFT"), std::string::npos) << condition;
    EXPECT_NE(condition.find("\t0\tNOT AFT"), std::string::npos) << condition;
    const std::string shortcut = exportedTable(msi, "Shortcut");
    EXPECT_NE(shortcut.find("\tGreeter\t" + component + "\tFAS"), std::string::npos) << shortcut;
    const std::string sequence = exportedTable(msi, "InstallExecuteSequence");
    EXPECT_NE(sequence.find("RegisterExtensionInfo\t\t4700"), std::string::npos);
    EXPECT_NE(sequence.find("UnregisterExtensionInfo\t\t2800"), std::string::npos);
}

TEST_F(FileTypeRun, TheSetupProgramRegistersTheTypeAndItsRemovalTakesItAway) {
    if (const auto missing = testsupport::missingMimeTools()) GTEST_SKIP() << *missing;
    const e2e::Package package(sandbox, project);
    e2e::ProgramRun run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");

    const std::string card = sandbox.writeFile(sandbox.folder() + "/birthday.greet", "happy birthday\n");
    EXPECT_EQ(testsupport::mimeFiletype(sandbox, card), greetingType);
    EXPECT_EQ(testsupport::mimeDefault(sandbox, greetingType), "corvanta-Halvecor.Greeting.desktop");
    const std::string shortcut = e2e::readFile(sandbox.root() + "/Types/menu/Greeter.desktop");
    EXPECT_NE(shortcut.find("Exec=" + sandbox.root() + "/Types/app/greeter --card\n"), std::string::npos) << shortcut;

    run = e2e::removeThroughUninstallEntry();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(testsupport::mimeFiletype(sandbox, card), greetingType);
    EXPECT_EQ(testsupport::mimeDefault(sandbox, greetingType), "");
    EXPECT_FALSE(fs::exists(sandbox.root() + "/Types/menu/Greeter.desktop"));
    EXPECT_FALSE(fs::exists(sandbox.root() + "/Types/app/greeter"));
}

// Parameters the package cannot hold stop kelpack with the command's line.
TEST(FileTypePackErrors, RefusedWithTheirLine) {
    testsupport::Sandbox sandbox;
    const std::string install = e2e::installFilesCommand("app", false, "C:\\App");
    const std::pair<std::string, std::string> cases[] = {
        {install + fileTypeCommand("C:\\App\\missing"),
         "line 14: Create File Type: the program \"C:\\App\\missing\" (parameter 2) is no file an Install Files"},
        {install + "Create File Type\n    *.g\n    C:\\App\\greeter\n    |\n    |\n    |\n    |\n    |\n",
         "line 14: Create File Type: the extension \"*.g\" cannot be"},
        {install + "Create File Type\n    g\n    C:\\App\\greeter\n    |\n    text/x y\n    |\n    |\n    |\n",
         "the MIME type \"text/x y\" is not one"},
        {install + "Create File Type\n    g\n    C:\\App\\greeter\n    |\n    |\n    |\n    1st.Type\n    |\n",
         "the ProgId \"1st.Type\""},
        {install + "Create File Type\n    $EXT$\n    C:\\App\\greeter\n    |\n    |\n    |\n    |\n    |\n",
         "holds a variable reference"},
        {install + fileTypeCommand("C:\\App\\greeter") + fileTypeCommand("C:\\app\\GREETER"),
         "line 22: Create File Type: the extension \"greet\" has a file type already"},
        {install + "Advertised Shortcut\n    C:\\App\\other\n    G\n    C:\\Menu\n    |\n    |\n    |\n    |\n    |\n    |\n",
         "line 14: Advertised Shortcut: the program \"C:\\App\\other\" (parameter 1)"},
    };
    int number = 0;
    for (const auto& [text, expected] : cases) {
        const std::string project = sandbox.folder() + "/project" + std::to_string(++number);
        e2e::Project files;
        files.script = text;
        files.projectFiles = {{"app/greeter", "#!/bin/sh\n"}};
        e2e::writeProject(project, files);
        const e2e::ProgramRun packed = e2e::pack(project, sandbox.folder() + "/package" + std::to_string(number));
        EXPECT_NE(packed.exitCode, 0) << text;
        EXPECT_NE(packed.errors.find(expected), std::string::npos) << packed.errors;
    }
}

}  // namespace
