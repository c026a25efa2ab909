// kelpack's installer package: the deferred changes of a script become components switched by
// their activation properties, in directories placed by their parameter properties, and the
// installer service installs and removes them as the setup program's properties say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "installer/msi/msi_api.h"
#include "installer/msi/msi_database_api.h"
#include "installer/msi/msi_install_api.h"
#include "package/installer_binding.h"
#include "platform/registry/registry.h"
#include "platform/windows_path.h"
#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace registry = platform::registry;
using package::installerFunction;

namespace {

constexpr const char* registryKey = "Software\\Halvecor\\E2E Pack";

// Two "Install Files" (the second one stays off in the installation below), then one command of
// each other family the package carries.
constexpr const char* script = R"(Install Files
    app
    TRUE
    $TARGETDIR$\app
    FALSE
    FALSE
    FALSE
    FALSE
    FALSE
    FALSE
    FALSE
    FALSE
    FALSE
Install Files
    docs\*.TXT
    FALSE
    $TARGETDIR$\docs
    |
    |
    |
    |
    |
    |
    |
    |
    |
Create Folder
    $TARGETDIR$\logs
Write Registry
    1
    |
    Software\Halvecor\E2E Pack
    Version
    $VERSION$
    FALSE
    FALSE
Edit INI File
    $TARGETDIR$
    app.ini
    0
    Main
    Greeting
    Hello there
Create Shortcut
    $TARGETDIR$\app\hello
    Hello
    $STARTMENU$
    Says hello
    --loud
    $TARGETDIR$\app
    |
    |
    |
Set Environment
    E2E_HOME
    $TARGETDIR$
    FALSE
    FALSE
    |
    |
Copy/Move Local Files
    C:\Old
    *.cfg
    $TARGETDIR$\backup
    |
    FALSE
    |
Delete Files
    $TARGETDIR$\logs
    *.log
    FALSE
    TRUE
)";

// Keys worked out by hand from the parameters: prefix and key parameters, upper case, TRUE -> T,
// FALSE -> F, letters and digits only, then the number.
constexpr const char* appKey = "IFAPPTTARGETDIRAPPFFFFFFFFF0";
constexpr const char* docsKey = "IFDOCSTXTFTARGETDIRDOCS0";
constexpr const char* logsKey = "CFTARGETDIRLOGS0";

using Rows = std::vector<std::vector<std::string>>;

class KelpackInstallerPackage : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string project = sandbox.folder() + "/project";
        e2e::Project files;
        files.name = "pack";
        files.script = script;
        e2e::writeProject(project, files);
        sandbox.writeFile(project + "/app/hello", "#!/bin/sh\necho hello\n");
        sandbox.writeFile(project + "/app/sub/deep.txt", "deep\n");
        sandbox.writeFile(project + "/docs/readme.txt", "read me\n");
        sandbox.writeFile(project + "/docs/old/skipped.txt", "not taken: no sub-folders\n");
        sandbox.writeFile(project + "/docs/notes.md", "not taken: the pattern is *.TXT\n");
        const e2e::ProgramRun packed = e2e::pack(project, sandbox.folder() + "/package");
        ASSERT_EQ(packed.exitCode, 0) << packed.errors;
        package = platform::toWindowsPath(sandbox.folder() + "/package/pack.msi");
        installerFunction<MsiSetInternalUIFunction>("MsiSetInternalUI")(
            INSTALLUILEVEL_NONE | INSTALLUILEVEL_SOURCERESONLY, nullptr);
    }

    Rows select(const std::string& query) const {
        MSI_UINT database = 0, view = 0, record = 0;
        Rows rows;
        EXPECT_EQ(installerFunction<MsiOpenDatabaseAFunction>("MsiOpenDatabaseA")(package.c_str(), MSIDBOPEN_READONLY,
                                                                                  &database),
                  MSI_ERROR_SUCCESS);
        EXPECT_EQ(
            installerFunction<MsiDatabaseOpenViewAFunction>("MsiDatabaseOpenViewA")(database, query.c_str(), &view),
            MSI_ERROR_SUCCESS)
            << query;
        installerFunction<MsiViewExecuteFunction>("MsiViewExecute")(view, 0);
        const auto fetch = installerFunction<MsiViewFetchFunction>("MsiViewFetch");
        const auto field = installerFunction<MsiRecordGetStringAFunction>("MsiRecordGetStringA");
        const auto columns = static_cast<MSI_UINT>(std::count(query.begin(), query.end(), ',') + 1);
        while (fetch(view, &record) == MSI_ERROR_SUCCESS) {
            std::vector<std::string> row;
            for (MSI_UINT i = 1; i <= columns; ++i) {
                char text[512] = {};
                MSI_UINT length = sizeof text;
                field(record, i, text, &length);
                row.emplace_back(text);
            }
            rows.push_back(row);
            installerFunction<MsiCloseHandleFunction>("MsiCloseHandle")(record);
        }
        installerFunction<MsiViewCloseFunction>("MsiViewClose")(view);
        installerFunction<MsiCloseHandleFunction>("MsiCloseHandle")(view);
        installerFunction<MsiCloseHandleFunction>("MsiCloseHandle")(database);
        return rows;
    }

    // The change key of the one component whose key starts with the prefix.
    std::string keyWithPrefix(const std::string& prefix) const {
        std::vector<std::string> keys;
        for (const auto& row : select("SELECT `Component` FROM `Component`"))
            if (row[0].rfind("C" + prefix, 0) == 0) keys.push_back(row[0].substr(1));
        EXPECT_EQ(keys.size(), 1u) << prefix;
        return keys.empty() ? std::string() : keys.front();
    }

    MSI_UINT install(const std::string& properties) const {
        return installerFunction<MsiInstallProductAFunction>("MsiInstallProductA")(package.c_str(), properties.c_str());
    }

    // The properties the setup program records when it runs every command but the second Install Files.
    std::string runProperties() const {
        const std::string registryChange = keyWithPrefix("WR"), iniChange = keyWithPrefix("EI"),
                          shortcutChange = keyWithPrefix("CS"), environmentChange = keyWithPrefix("SE");
        return std::string("A") + appKey + "=TRUE P" + appKey + "_1=C:\\App\\app A" + docsKey +
               "=FALSE A" + logsKey + "=TRUE P" + logsKey + "_1=C:\\App\\logs A" + registryChange + "=TRUE P" +
               registryChange + "_1=\"" + registryKey + "\" P" + registryChange + "_2=Version P" + registryChange +
               "_3=2.5.1 A" + iniChange + "=TRUE P" + iniChange + "_1=C:\\App\\ P" + iniChange + "_2=Main P" +
               iniChange + "_3=Greeting P" + iniChange + "_4=\"Hello there\" A" + shortcutChange + "=TRUE P" +
               shortcutChange + "_1=C:\\Menu\\ P" + shortcutChange + "_2=C:\\App\\app\\hello P" + shortcutChange +
               "_3=--loud P" + shortcutChange + "_4=C:\\App\\app A" + environmentChange + "=TRUE P" +
               environmentChange + "_1=C:\\App\\ A" + keyWithPrefix("CL") + "=TRUE P" + keyWithPrefix("CL") +
               "_1=C:\\Old P" + keyWithPrefix("CL") + "_2=C:\\App\\backup A" + keyWithPrefix("DF") + "=TRUE P" +
               keyWithPrefix("DF") + "_1=C:\\App\\logs";
    }

    std::string installed(const std::string& relative) const { return sandbox.root() + "/" + relative; }

    testsupport::Sandbox sandbox;
    std::string package;
};

TEST_F(KelpackInstallerPackage, ComponentsAreSwitchedByActivationPropertiesInParameterDirectories) {
    const Rows components = select("SELECT `Component`, `Directory_`, `Condition` FROM `Component`");
    // The component of a change's folder: its directory, and its activation property as condition.
    const auto has = [&](const std::string& key, const std::string& component, const std::string& directory) {
        const std::vector<std::string> row{"C" + key + component, directory, "A" + key + "=\"TRUE\""};
        return std::find(components.begin(), components.end(), row) != components.end();
    };
    const std::string app = appKey, docs = docsKey, logs = logsKey;
    EXPECT_TRUE(has(app, "_1", "P" + app + "_1")) << ::testing::PrintToString(components);
    EXPECT_TRUE(has(app, "_2", "D" + app + "_2"));
    EXPECT_TRUE(has(docs, "_1", "P" + docs + "_1"));
    EXPECT_TRUE(has(logs, "", "P" + logs + "_1"));
    EXPECT_EQ(components.size(), 10u) << "two for app (its folder and sub), one for docs, one for each other change";

    const Rows directories = select("SELECT `Directory`, `Directory_Parent`, `DefaultDir` FROM `Directory`");
    EXPECT_NE(std::find(directories.begin(), directories.end(),
                        std::vector<std::string>{"D" + app + "_2", "P" + app + "_1", "sub"}),
              directories.end())
        << ::testing::PrintToString(directories);

    const Rows files = select("SELECT `FileName`, `Component_`, `FileSize` FROM `File`");
    EXPECT_EQ(files, (Rows{{"hello", "C" + app + "_1", "21"},
                           {"deep.txt", "C" + app + "_2", "5"},
                           {"readme.txt", "C" + docs + "_1", "8"}}));

    const std::string registryChange = keyWithPrefix("WR");
    EXPECT_EQ(
        select("SELECT `Root`, `Key`, `Name`, `Value` FROM `Registry`"),
        (Rows{{"1", "[P" + registryChange + "_1]", "[P" + registryChange + "_2]", "[P" + registryChange + "_3]"}}));
    const std::string iniChange = keyWithPrefix("EI");
    EXPECT_EQ(select("SELECT `FileName`, `DirProperty`, `Section`, `Value` FROM `IniFile`"),
              (Rows{{"app.ini", "P" + iniChange + "_1", "[P" + iniChange + "_2]", "[P" + iniChange + "_4]"}}));
}

TEST_F(KelpackInstallerPackage, SequenceTablesRunTheActionsOfEveryTableTheyHold) {
    const auto sequenceOf = [&](const std::string& table) {
        std::map<std::string, int> actions;
        for (const auto& row : select("SELECT `Action`, `Sequence` FROM `" + table + "`"))
            actions[row[0]] = std::stoi(row[1]);
        return actions;
    };
    const std::map<std::string, int> execute = sequenceOf("InstallExecuteSequence");
    // Each table's removal action and installation action, at the documented numbers.
    const std::pair<const char*, const char*> pairs[] = {
        {"RemoveRegistryValues", "WriteRegistryValues"}, {"RemoveIniValues", "WriteIniValues"},
        {"RemoveShortcuts", "CreateShortcuts"},          {"RemoveEnvironmentStrings", "WriteEnvironmentStrings"},
        {"RemoveFiles", "InstallFiles"},                 {"RemoveFolders", "CreateFolders"},
    };
    for (const auto& [removal, installation] : pairs) {
        ASSERT_TRUE(execute.contains(removal) && execute.contains(installation)) << removal << " / " << installation;
        EXPECT_LT(execute.at("InstallInitialize"), execute.at(removal)) << removal;
        EXPECT_LT(execute.at(removal), execute.at(installation)) << installation;
        EXPECT_LT(execute.at(installation), execute.at("InstallFinalize")) << installation;
    }
    EXPECT_EQ(execute.at("WriteRegistryValues"), 5000);
    EXPECT_EQ(execute.at("WriteIniValues"), 5100);
    EXPECT_EQ(execute.at("CreateShortcuts"), 4500);
    EXPECT_EQ(execute.at("MoveFiles"), 3800);
    EXPECT_TRUE(execute.contains("LaunchConditions") && execute.contains("AppSearch"));
    EXPECT_FALSE(execute.contains("DuplicateFiles")) << "the package has no DuplicateFile rows";
    EXPECT_TRUE(sequenceOf("InstallUISequence").contains("LaunchConditions"));
    EXPECT_TRUE(sequenceOf("AdvtExecuteSequence").contains("CreateShortcuts"));
}

TEST_F(KelpackInstallerPackage, InstallsWhatTheScriptSwitchedOnAndRemovesIt) {
    sandbox.writeFile(installed("Old/settings.cfg"), "old settings\n");
    ASSERT_EQ(install("ADDLOCAL=ALL " + runProperties()), MSI_ERROR_SUCCESS);

    EXPECT_EQ(e2e::readFile(installed("App/app/hello")), "#!/bin/sh\necho hello\n");
    EXPECT_EQ(e2e::readFile(installed("App/app/sub/deep.txt")), "deep\n");
    EXPECT_FALSE(fs::exists(installed("App/docs"))) << "the second Install Files never ran";
    EXPECT_TRUE(fs::is_directory(installed("App/logs")));
    const auto version = registry::readValue(registry::Hive::CurrentUser, registryKey, "Version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->asString(), "2.5.1");
    EXPECT_EQ(e2e::readFile(installed("App/app.ini")), "[Main]\r\nGreeting=Hello there\r\n");
    const std::string shortcut = e2e::readFile(installed("Menu/Hello.desktop"));
    EXPECT_NE(shortcut.find("Exec=" + installed("App/app/hello") + " --loud\n"), std::string::npos) << shortcut;
    const std::string environment =
        e2e::readFile(sandbox.home() + "/.config/corvanta/environment.d/{3E2E0001-0000-4000-8000-000000000001}.sh");
    EXPECT_NE(environment.find("export E2E_HOME='" + installed("App/") + "'"), std::string::npos) << environment;

    EXPECT_EQ(e2e::readFile(installed("App/backup/settings.cfg")), "old settings\n");
    EXPECT_EQ(e2e::readFile(installed("Old/settings.cfg")), "old settings\n") << "copied, not moved";

    sandbox.writeFile(installed("App/logs/run.log"), "written by the program\n");
    // A removal run passes the recorded properties again (the maintenance cache keeps them).
    ASSERT_EQ(install(runProperties() + " REMOVE=ALL"), MSI_ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(installed("App/logs/run.log"))) << "Delete Files on removal";
    EXPECT_FALSE(fs::exists(installed("App/app/hello")));
    EXPECT_FALSE(fs::exists(installed("App/app.ini")));
    EXPECT_FALSE(fs::exists(installed("App/logs")));
    EXPECT_FALSE(fs::exists(installed("Menu/Hello.desktop")));
    EXPECT_EQ(e2e::readFile(installed("App/backup/settings.cfg")), "old settings\n")
        << "files copied or moved by MoveFiles stay when the product is removed";
    EXPECT_FALSE(registry::readValue(registry::Hive::CurrentUser, registryKey, "Version"));
    EXPECT_EQ(installerFunction<MsiQueryProductStateAFunction>("MsiQueryProductStateA")(
                  "{3E2E0001-0000-4000-8000-000000000001}"),
              INSTALLSTATE_UNKNOWN);
}

// The setup program computes the same keys at run time: its Apply Changes installs what kelpack
// packed for the commands it ran, and nothing for a command it skipped.
TEST(KelpackSetupRun, TheSetupProgramSwitchesOnTheChangesItRan) {
    testsupport::Sandbox sandbox;
    std::string unusedFlags;
    for (int i = 0; i < 9; ++i) unusedFlags += "    FALSE\n";
    e2e::Project project;
    project.supportFiles = {{"app/hello", "hello\n"}, {"extra/extra.txt", "extra\n"}};
    project.script =
        "Set Variable\n    TARGETDIR\n    C:\\E2E\\\n"
        "Install Files\n    support\\app\n    FALSE\n    $TARGETDIR$app\n" +
        unusedFlags +
        "Set Variable\n    SKIP\n    TRUE\n"
        "If\n    SKIP\n    0\n    FALSE\n    FALSE\n"
        "Install Files\n    support\\extra\n    FALSE\n    $TARGETDIR$extra\n" +
        unusedFlags +
        "End\n"
        "Write Registry\n    1\n    |\n    Software\\Halvecor\\E2E Run\n    Title\n    $TITLE$\n    FALSE\n    FALSE\n"
        "Apply Changes\n    |\n    RESULT\n    TRUE\n    FALSE\n" +
        e2e::reportScript({"RESULT", "LASTERROR"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto report = package.report();
    ASSERT_EQ(report.at("RESULT"), "COMPLETE") << report.at("LASTERROR");
    EXPECT_EQ(e2e::readFile(sandbox.root() + "/E2E/app/hello"), "hello\n");
    EXPECT_FALSE(fs::exists(sandbox.root() + "/E2E/extra")) << "the skipped Install Files was installed";
    const auto title = registry::readValue(registry::Hive::CurrentUser, "Software\\Halvecor\\E2E Run", "Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->asString(), "E2E Product");
}

// Commands kelpack cannot turn into the package stop the build with the place and the reason.
TEST(KelpackInstallerPackageErrors, CommandsThePackageCannotHoldAreRefusedWithTheirLine) {
    testsupport::Sandbox sandbox;
    std::string tail;  // parameters 4 to 12 of Install Files
    for (int i = 0; i < 9; ++i) tail += "    FALSE\n";
    std::string serviceTail;  // parameters 2 to 15 of Install Service
    for (int i = 0; i < 14; ++i) serviceTail += "    |\n";
    const std::pair<std::string, std::string> cases[] = {
        {"Comment\n    first\nInstall Files\n    missing\n    FALSE\n    C:\\App\n" + tail,
         "line 3: Install Files: the source path missing does not exist"},
        {"Install Files\n    $SOURCE$\\app\n    FALSE\n    C:\\App\n" + tail, "holds a variable reference"},
        {"Install Files\n    app\n    FALSE\n    C:\\App\n", "line 1: Install Files: Parameter 4"},
        {"Write Registry\n    7\n    |\n    Software\\X\n    V\n    D\n    FALSE\n    FALSE\n",
         "line 1: Write Registry: the root key \"7\""},
        {"Write Registry\n    1\n    REG_QWORD\n    Software\\X\n    V\n    D\n    FALSE\n    FALSE\n", "REG_QWORD"},
        {"Install Service\n    my service\n" + serviceTail,
         "line 1: Install Service: the service name \"my service\" cannot be a systemd service name"},
        {"Install Service\n    $NAME$\n" + serviceTail,
         "parameter 1 (service name) \"$NAME$\" holds a variable reference"},
        {"Install Service\n    svc\n    |\n    app\n    |\n    |\n    |\n    sometimes\n" + serviceTail.substr(0, 8 * 6),
         "the start type \"sometimes\" (parameter 7) is none of auto, demand, disabled"},
        {"Control Service\n    svc\n    |\n    restart\n    |\n    FALSE\n", "\"restart\" in parameter 3 is none of start, stop and delete"},
        {"Control Service\n    svc\n    |\n    start\n    |\n    $WAIT$\n",
         "parameter 5 (wait) \"$WAIT$\" holds a variable reference"},
        {"Create Shortcut\n    C:\\App\\run\n    $TITLE$\n    C:\\Menu\n    |\n    |\n    |\n    |\n    |\n    |\n",
         "Create Shortcut: parameter 2 (shortcut name) \"$TITLE$\" holds a variable reference"},
        {"Control Service\n    svc\n    |\n    |\n    |\n    FALSE\n", "Control Service: nothing to do at installation"},
        {"Comment\n    x\nInstall ODBC Driver\n    lib.so\n    Demo]\n    |\n    C:\\Odbc\n    |\n    |\n",
         "line 3: Install ODBC Driver: the driver name \"Demo]\" cannot be an ODBC driver name"},
        {"Install ODBC Driver\n    lib.so\n    $NAME$\n    |\n    C:\\Odbc\n    |\n    |\n", "holds a variable reference"},
        {"Install ODBC Driver\n    lib.so\n    Demo\n    |\n    C:\\Odbc\n    Threading\n    |\n",
         "\"Threading\" in parameter 5"},
        {"Create ODBC DSN\n    Demo;Source\n    Demo\n    |\n    FALSE\n",
         "line 1: Create ODBC DSN: the data source name \"Demo;Source\" cannot be an ODBC data source name"},
        {"Create ODBC DSN\n    " + std::string(33, 'd') + "\n    Demo\n    |\n    FALSE\n", "cannot be an ODBC data source"},
        {"Create ODBC DSN\n    Demo\n    Demo\n    Bad]Key=1\n    FALSE\n", "\"Bad]Key\" in parameter 3"},
    };
    int number = 0;
    for (const auto& [text, expected] : cases) {
        const std::string project = sandbox.folder() + "/project" + std::to_string(++number);
        e2e::Project files;
        files.script = text;
        e2e::writeProject(project, files);
        const e2e::ProgramRun packed = e2e::pack(project, sandbox.folder() + "/package" + std::to_string(number));
        EXPECT_NE(packed.exitCode, 0) << text;
        EXPECT_NE(packed.errors.find(expected), std::string::npos) << packed.errors;
        EXPECT_FALSE(fs::exists(sandbox.folder() + "/package" + std::to_string(number) + "/setup.exe"));
    }
}

}  // namespace
