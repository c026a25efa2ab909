// "Install Assembly" through the real programs: kelpack packs the assembly's files with its
// MsiAssembly and MsiAssemblyName rows, the setup program installs them into the assembly folder,
// and the removal through the uninstall entry takes them away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {


std::string installAssembly(const std::string& source, const std::string& name, const std::string& folder) {
    return "Install Assembly\n    " + source + "\n    " + (name.empty() ? "|" : name) + "\n    " + folder + "\n";
}

// The rows of a table as msiinfo (libmsi) exports them, without the two lines of column types.
std::vector<std::string> tableRows(const std::string& package, const std::string& table) {
    const e2e::ProgramRun exported = e2e::runProgram("msiinfo", {"export", package, table});
    EXPECT_EQ(exported.exitCode, 0) << exported.errors;
    std::vector<std::string> rows;
    std::istringstream lines(exported.output);
    int number = 0;
    for (std::string line; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number > 2) rows.push_back(line);
    }
    return rows;
}

class AssemblyPackage : public ::testing::Test {
protected:
    AssemblyPackage() { sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    // Installs, or removes when the setup program runs with REMOVE=TRUE.
    static std::string setupScript(const std::string& assemblyCommands) {
        return "Set Variable\n    TARGETDIR\n    C:\\E2E\\\n"
               "If\n    REMOVE\n    0\n    TRUE\n    FALSE\n"
               "Apply Changes\n    |\n    RESULT\n    FALSE\n    TRUE\n"
               "Else\n" +
               assemblyCommands +
               "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n"
               "End\n" +
               e2e::reportScript({"RESULT", "LASTERROR"});
    }


    std::string installed(const std::string& relative) const { return sandbox.root() + "/E2E/" + relative; }

    testsupport::Sandbox sandbox;
};

TEST_F(AssemblyPackage, RowsNameTheAssemblyAndItsFilesLandInTheAssemblyFolderUntilTheRemoval) {
    e2e::Project project;
    project.script = setupScript(
        installAssembly("support\\lib\\*.dll", "Halvecor.Greeting, Version=1.2.0.0, Culture=neutral, "
                        "PublicKeyToken=0123456789abcdef", "$TARGETDIR$Assembly") +
        installAssembly("support\\tool.exe", "", "$TARGETDIR$Tool"));
    project.supportFiles = {{"lib/Halvecor.Common.dll", "common\n"}, {"lib/Halvecor.Greeting.dll", "greeting\n"},
                            {"lib/notes.txt", "not an assembly\n"}, {"tool.exe", "tool\n"}};
    const e2e::Package package(sandbox, project);

    const std::string msi = package.file("setup.msi");
    std::map<std::string, std::vector<std::string>> nameOf;  // component -> "Name\tvalue" ...
    for (const std::string& row : tableRows(msi, "MsiAssemblyName")) {
        const auto tab = row.find('\t');
        nameOf[row.substr(0, tab)].push_back(row.substr(tab + 1));
    }
    const std::vector<std::string> files = tableRows(msi, "File");
    const std::vector<std::string> assemblies = tableRows(msi, "MsiAssembly");
    ASSERT_EQ(assemblies.size(), 2u) << ::testing::PrintToString(assemblies);
    for (const std::string& row : assemblies) {
        std::istringstream fields(row);
        std::string component, feature, manifest, application, attributes;
        for (std::string* field : {&component, &feature, &manifest, &application, &attributes})
            std::getline(fields, *field, '\t');
        EXPECT_EQ(feature + "|" + attributes, "Complete|0") << row;
        EXPECT_EQ(manifest, application) << "the file named after the assembly holds its manifest";
        std::vector<std::string> name = nameOf[component];
        std::sort(name.begin(), name.end());
        const bool greeting = name.size() == 4;
        const std::vector<std::string> expected =
            greeting ? std::vector<std::string>{"Culture\tneutral", "Name\tHalvecor.Greeting",
                                                "PublicKeyToken\t0123456789abcdef", "Version\t1.2.0.0"}
                     : std::vector<std::string>{"Culture\tneutral", "Name\ttool", "Version\t0.0.0.0"};
        EXPECT_EQ(name, expected);
        // A private assembly (File_Application set) whose key file is the one named after it.
        const std::string keyFile = greeting ? "Halvecor.Greeting.dll" : "tool.exe";
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& file) {
            return file.starts_with(application + "\t" + component + "\t") && file.find(keyFile) != std::string::npos;
        })) << row << "\n" << ::testing::PrintToString(files);
    }

    e2e::ProgramRun run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(package.report().at("RESULT"), "COMPLETE") << package.report().at("LASTERROR");
    EXPECT_EQ(e2e::readFile(installed("Assembly/Halvecor.Greeting.dll")), "greeting\n");
    EXPECT_EQ(e2e::readFile(installed("Assembly/Halvecor.Common.dll")), "common\n");
    EXPECT_FALSE(fs::exists(installed("Assembly/notes.txt"))) << "the pattern takes *.dll only";
    EXPECT_EQ(e2e::readFile(installed("Tool/tool.exe")), "tool\n");

    run = e2e::removeThroughUninstallEntry();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(fs::exists(installed("Assembly")));
    EXPECT_FALSE(fs::exists(installed("Tool")));
    EXPECT_FALSE(e2e::uninstallEntryValue("UninstallString"));
}

// An assembly name kelpack cannot write into the package stops the build with the command's line.
TEST(AssemblyPackageErrors, NamesAndSourcesThePackageCannotHoldAreRefusedWithTheirLine) {
    testsupport::Sandbox sandbox;
    const std::pair<std::string, std::string> cases[] = {
        {"Comment\n    first\n" + installAssembly("lib\\*.dll", ", Version=1.0.0.0", "C:\\A"),
         "line 3: Install Assembly: the assembly name \", Version=1.0.0.0\" does not start with the name"},
        {installAssembly("lib\\*.dll", "Lib, Version", "C:\\A"), "the part \"Version\" of the assembly name"},
        {installAssembly("lib\\*.dll", "Lib, Culture=", "C:\\A"), "the part \"Culture=\" of the assembly name"},
        {installAssembly("lib\\*.dll", "Lib, version=1.0.0.0, Version=2.0.0.0", "C:\\A"), "gives Version twice"},
        {installAssembly("lib\\*.dll", "Lib, Name=Other", "C:\\A"), "gives Name twice"},
        {installAssembly("lib\\*.dll", "$NAME$", "C:\\A"), "parameter 2 (assembly name) \"$NAME$\" holds a variable"},
        {installAssembly("lib\\*.exe", "", "C:\\A"), "line 1: Install Assembly: the source path lib\\*.exe holds no file"},
        {installAssembly("missing.dll", "", "C:\\A"), "the source path missing.dll does not exist"},
    };
    int number = 0;
    for (const auto& [script, expected] : cases) {
        const std::string project = sandbox.folder() + "/project" + std::to_string(++number);
        e2e::Project files;
        files.script = script;
        e2e::writeProject(project, files);
        sandbox.writeFile(project + "/lib/Lib.dll", "lib\n");
        const e2e::ProgramRun packed = e2e::pack(project, sandbox.folder() + "/package" + std::to_string(number));
        EXPECT_NE(packed.exitCode, 0) << script;
        EXPECT_NE(packed.errors.find(expected), std::string::npos) << packed.errors;
    }
}

}  // namespace
