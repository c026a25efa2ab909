// The same installer packages installed by Wine's msiexec in a private Wine prefix and by kelmsi
// (the installer service) in a sandbox, with the same arguments: both must leave the same files,
// folders, INI entries, registry values, environment values and shortcuts below the same C:\ paths,
// and the same services, ODBC drivers, data sources and file types, each read where its side keeps it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/child_process.h"
#include "platform/registry/registry.h"
#include "platform/windows_path.h"
#include "tests/e2e/change_properties.h"
#include "tests/e2e/install_remains.h"
#include "tests/e2e/setup_package.h"
#include "tests/e2e/wine_prefix.h"
#include "tests/support/sandbox.h"
#include "tools/kelpack/table_definitions.h"

namespace fs = std::filesystem;
namespace registry = platform::registry;

namespace {

using e2e::ChangeValues;
using e2e::InstallRemains;
using e2e::RemainsProbe;

// Script commands with their parameters, as kelpack reads them.
std::string command(const std::string& action, const std::vector<std::string>& parameters) {
    std::string text = action + "\n";
    for (const std::string& parameter : parameters) text += "    " + (parameter.empty() ? "|" : parameter) + "\n";
    return text;
}
std::string writeRegistry(const std::string& type, const std::string& key, const std::string& name,
                          const std::string& data, bool kept) {
    return command("Write Registry", {"1", type, key, name, data, kept ? "TRUE" : "FALSE", "FALSE"});
}
std::string editIni(const std::string& folder, const std::string& how, const std::string& key, const std::string& value) {
    return command("Edit INI File", {folder, "app.ini", how, "Main", key, value});
}
std::string setEnvironment(const std::string& name, const std::string& value, bool append, bool kept) {
    return command("Set Environment", {name, value, append ? "TRUE" : "FALSE", kept ? "TRUE" : "FALSE", "", ""});
}
std::string copyMove(const std::string& from, const std::string& pattern, const std::string& to, bool move) {
    return command("Copy/Move Local Files", {from, pattern, to, "", move ? "TRUE" : "FALSE", ""});
}

// Done to both sides between two runs.
struct Alteration {
    std::string deleteFile;                            // below C:\ (empty: none)
    std::string registryKey = {}, registryValue = {};  // HKEY_CURRENT_USER value to delete (empty: none)
};

struct Step {
    std::vector<std::string> options;  // /i, /x, /fomus ... (/qn and the log are added)
    Alteration before;
    int expectedExitCode = 0;          // both installers' exit status
};

// How a case's package is made: kelpack with a project, or another tool.
using PackageMaker = std::function<std::string(const testsupport::Sandbox&, const std::string& caseName)>;

struct DifferentialCase {
    std::string name;
    PackageMaker makePackage;
    std::vector<ChangeValues> changes;         // the run's properties, as the setup program passes them
    std::vector<std::string> moreProperties;   // other NAME=value words
    std::map<std::string, std::string> before;  // files below C:\ present before the first run
    std::vector<Step> steps;
    RemainsProbe probe;
    // Where Wine departs from Windows Installer's documentation, the documented result: it
    // changes what Wine left before the comparison (empty: Wine is taken as it is).
    std::function<void(InstallRemains&)> documented = {};
};

// The case's product has a code of its own, so that the shared Wine prefix keeps the cases apart.
std::string productIni(const std::string& caseName) {
    const std::size_t number = std::hash<std::string>{}(caseName) % 0xFFFF;
    char code[8];
    std::snprintf(code, sizeof code, "%04zX", number);
    std::string ini = e2e::projectIni("diff");
    for (std::size_t at = ini.find("3E2E0001"); at != std::string::npos; at = ini.find("3E2E0001", at))
        ini.replace(at + 4, 4, code);
    return ini;
}

PackageMaker kelpackProject(const std::string& script, const std::map<std::string, std::string>& supportFiles = {}) {
    return [=](const testsupport::Sandbox& sandbox, const std::string& caseName) {
        e2e::Project project;
        project.name = "diff";
        project.script = script;
        project.supportFiles = supportFiles;
        const std::string folder = e2e::writeProject(sandbox.folder() + "/project", project);
        std::ofstream(folder + "/project.ini", std::ios::binary | std::ios::trunc) << productIni(caseName);
        const e2e::ProgramRun packed = e2e::pack(folder, sandbox.folder() + "/package");
        EXPECT_EQ(packed.exitCode, 0) << packed.errors;
        return sandbox.folder() + "/package/diff.msi";
    };
}

// The example project as scripts/run-example packs it.
std::string examplePackage(const testsupport::Sandbox& sandbox, const std::string&) {
    const e2e::ProgramRun packed = e2e::pack(EXAMPLE_PROJECT, sandbox.folder() + "/package");
    EXPECT_EQ(packed.exitCode, 0) << packed.errors;
    return sandbox.folder() + "/package/hello-setup.msi";
}

// A package of wixl alone from a fixture, edited afterwards with msibuild's SQL.
std::string editedWixlPackage(const testsupport::Sandbox& sandbox, const std::string& fixture,
                              const std::vector<std::string>& queries) {
    const std::string package = sandbox.folder() + "/" + fs::path(fixture).stem().string() + ".msi";
    // wixl finds the file sources relative to the folder it runs in.
    platform::ChildProcessOptions inFixtureFolder;
    inFixtureFolder.workingFolder = WIXL_FIXTURE_FOLDER;
    const platform::ProgramResult built = platform::runProgram("wixl", {"-o", package, fixture}, inFixtureFolder);
    EXPECT_EQ(built.exit.exitCode, 0) << built.standardError;
    for (const std::string& query : queries) {
        const e2e::ProgramRun edited = e2e::runProgram("msibuild", {package, "-q", query});
        EXPECT_EQ(edited.exitCode, 0) << query << "\n" << edited.errors;
    }
    return package;
}

// The registry value is written only when the product is not installed yet, and a custom action
// that runs a program which does not exist (type 34 + 0x40: an EXE in a folder, its return code
// ignored) runs after the files.
std::string wixlPackage(const testsupport::Sandbox& sandbox, const std::string&) {
    return editedWixlPackage(
        sandbox, "wixl_package.wxs",
        {"UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT Installed' WHERE `Action` = 'WriteRegistryValues'",
         "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
         "VALUES ('RunMissingProgram', 98, 'INSTALLDIR', 'no-such-program.exe /quiet')",
         "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) "
         "VALUES ('RunMissingProgram', 'NOT REMOVE', 4010)"});
}

// The product code a case's package gets: its own, so that the shared Wine prefix keeps cases apart.
std::string caseProductCode(const std::string& caseName) {
    char code[40];
    std::snprintf(code, sizeof code, "{3E2E%04zX-0000-4000-8000-000000000001}", std::hash<std::string>{}(caseName) % 0xFFFF);
    return code;
}

// The package of wixl alone with the files a service, an ODBC driver and a file type point at (in
// INSTALLDIR, given on the command line), the tables' rows written by the case and the actions
// that process them in InstallExecuteSequence at their documented numbers.
PackageMaker tablePackage(std::vector<std::string> tables, std::vector<std::string> rows,
                          std::vector<std::pair<std::string, int>> actions) {
    return [=](const testsupport::Sandbox& sandbox, const std::string& caseName) {
        std::vector<std::string> queries = {"UPDATE `Property` SET `Value` = '" + caseProductCode(caseName) +
                                            "' WHERE `Property` = 'ProductCode'"};
        for (const std::string& table : tables) queries.push_back(*kelpack::tableDefinition(table));
        queries.insert(queries.end(), rows.begin(), rows.end());
        for (const auto& [action, sequence] : actions)
            queries.push_back("INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('" + action + "', " +
                              std::to_string(sequence) + ")");
        return editedWixlPackage(sandbox, "system_kinds.wxs", queries);
    };
}

std::string registryText(const registry::Value& value) {
    switch (value.type) {
        case registry::ValueType::String: return "REG_SZ " + value.asString();
        case registry::ValueType::ExpandString: return "REG_EXPAND_SZ " + value.asString();
        case registry::ValueType::DWord: {
            char text[16];
            std::snprintf(text, sizeof text, "0x%x", value.asDWord());
            return std::string("REG_DWORD ") + text;
        }
        default: return "type " + std::to_string(static_cast<unsigned>(value.type));
    }
}

// The environment script of the product in the sandbox: "export NAME='value'" (an appended value
// as "export NAME="${NAME:+${NAME}:}"'value'"); values that are native paths in the sandbox become
// C:\ paths again.
std::map<std::string, std::string> sandboxEnvironment(const testsupport::Sandbox& sandbox) {
    std::map<std::string, std::string> values;
    const std::string folder = sandbox.home() + "/.config/corvanta/environment.d";
    for (const std::string& file : e2e::folderEntries(folder)) {
        std::istringstream lines(e2e::readFile(folder + "/" + file));
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("export ")) continue;
            const std::string name = line.substr(7, line.find('=') - 7);
            const auto close = line.rfind('\''), open = line.rfind('\'', close - 1);
            if (open == std::string::npos || close == open) continue;
            std::string value = line.substr(open + 1, close - open - 1);
            if (value.starts_with(sandbox.root())) value = platform::toWindowsPath(value);
            values[name] = value;
        }
    }
    return values;
}

// Wine's msiexec ends /f with exit code 1 and repairs nothing, for a package as for a product
// code; a repair is documented as the installation with REINSTALL=ALL REINSTALLMODE=<letters>,
// which Wine carries out.
Step wineStep(const Step& step) {
    if (!step.options[0].starts_with("/f")) return step;
    Step repair = step;
    const std::string letters = step.options[0].size() > 2 ? step.options[0].substr(2) : "pecms";
    repair.options = {"/i", "REINSTALL=ALL", "REINSTALLMODE=" + letters};
    repair.options.insert(repair.options.end(), step.options.begin() + 1, step.options.end());
    return repair;
}

// gtest names a failed case by its name, not by its bytes.
void PrintTo(const DifferentialCase& tested, std::ostream* out) { *out << tested.name; }

class WineDifferential : public ::testing::TestWithParam<DifferentialCase> {
protected:
    void SetUp() override {
        std::string reason;
        wine = e2e::WinePrefix::shared(&reason);
        if (!wine) GTEST_SKIP() << reason;
        // The prefix is shared by the cases of one run: each starts without what the others left.
        fs::remove_all(wine->driveC() + "/Diff");
        wine->run({"reg", "delete", "HKCU\\Software\\Halvecor", "/f"});
        forgetRegistrations(GetParam().probe);
    }

    // What earlier cases registered under the names this case looks at.
    void forgetRegistrations(const RemainsProbe& probe) {
        std::vector<std::vector<std::string>> deletions;
        for (const std::string& name : probe.services)
            deletions.push_back({"HKLM\\System\\CurrentControlSet\\Services\\" + name});
        for (const std::string& name : probe.odbcDrivers) {
            deletions.push_back({"HKLM\\Software\\ODBC\\ODBCINST.INI\\" + name});
            deletions.push_back({"HKLM\\Software\\ODBC\\ODBCINST.INI\\ODBC Drivers", "/v", name});
        }
        for (const std::string& name : probe.odbcDataSources)
            for (const std::string root : {"HKLM", "HKCU"}) {
                deletions.push_back({root + "\\Software\\ODBC\\ODBC.INI\\" + name});
                deletions.push_back({root + "\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources", "/v", name});
            }
        for (const std::string& extension : probe.fileTypes) {
            std::string output;
            if (wine->run({"reg", "query", "HKCR\\." + extension, "/ve"}, &output) == 0)
                if (const auto at = output.find("REG_SZ"); at != std::string::npos) {
                    std::istringstream rest(output.substr(at + 6));
                    std::string progId;
                    if (rest >> progId) deletions.push_back({"HKCR\\" + progId});
                }
            deletions.push_back({"HKCR\\." + extension});
        }
        for (std::vector<std::string> words : deletions) {
            words.insert(words.begin(), {"reg", "delete"});
            words.push_back("/f");
            wine->run(words);
        }
    }

    // msiexec's arguments for one step (the package as given, the log in the sandbox).
    std::vector<std::string> arguments(const Step& step, const std::string& package, const std::string& log) const {
        std::vector<std::string> words = step.options;
        words.insert(words.begin() + 1, package);
        words.insert(words.end(), {"/qn", "/l*v", log});
        words.insert(words.end(), properties.begin(), properties.end());
        return words;
    }

    void alter(const Alteration& alteration) {
        if (!alteration.deleteFile.empty()) {
            std::string relative = alteration.deleteFile;
            std::replace(relative.begin(), relative.end(), '\\', '/');
            fs::remove(wine->driveC() + "/" + relative);
            fs::remove(sandbox.root() + "/" + relative);
        }
        if (!alteration.registryKey.empty()) {
            wine->run({"reg", "delete", "HKCU\\" + alteration.registryKey, "/v", alteration.registryValue, "/f"});
            registry::deleteValue(registry::Hive::CurrentUser, alteration.registryKey, alteration.registryValue);
        }
    }

    InstallRemains wineRemains(const RemainsProbe& probe) {
        InstallRemains remains;
        e2e::readDriveRemains(wine->driveC(), probe, remains);
        for (const std::string& key : probe.registryKeys) {
            std::string output;
            if (wine->run({"reg", "query", "HKCU\\" + key}, &output) == 0) e2e::readRegQuery(key, output, remains);
        }
        for (const std::string& name : probe.environment) {
            std::string output;
            InstallRemains value;
            if (wine->run({"reg", "query", "HKCU\\Environment", "/v", name}, &output) == 0)
                e2e::readRegQuery("Environment", output, value);
            for (const auto& [entry, text] : value.registry) {
                std::string data = text.substr(text.find(' ') + 1);
                // An appended value starts with the separator when there was no value before.
                if (data.starts_with(";")) data.erase(0, 1);
                remains.environment[name] = data;
            }
        }
        e2e::readRegistryRegistrations(probe, [this](const std::string& key) {
            std::string output;
            return wine->run({"reg", "query", key}, &output) == 0 ? output : std::string();
        }, remains);
        return remains;
    }

    InstallRemains sandboxRemains(const RemainsProbe& probe) {
        InstallRemains remains;
        e2e::readDriveRemains(sandbox.root(), probe, remains);
        for (const std::string& key : probe.registryKeys)
            for (const std::string& name : registry::valueNames(registry::Hive::CurrentUser, key))
                remains.registry[key + "\\" + (name.empty() ? "(Default)" : name)] =
                    registryText(*registry::readValue(registry::Hive::CurrentUser, key, name));
        const auto environment = sandboxEnvironment(sandbox);
        for (const std::string& name : probe.environment)
            if (environment.contains(name)) remains.environment[name] = environment.at(name);
        e2e::readSandboxRegistrations(sandbox.root(), sandbox.home(), probe, remains);
        return remains;
    }

    testsupport::Sandbox sandbox;
    e2e::WinePrefix* wine = nullptr;
    std::vector<std::string> properties;
};

TEST_P(WineDifferential, BothInstallersLeaveTheSame) {
    const DifferentialCase& tested = GetParam();
    const std::string package = tested.makePackage(sandbox, tested.name);
    ASSERT_FALSE(HasFailure());
    properties = e2e::changeProperties(package, tested.changes);
    properties.insert(properties.end(), tested.moreProperties.begin(), tested.moreProperties.end());
    for (const auto& [path, bytes] : tested.before) {
        std::string relative = path;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        sandbox.writeFile(wine->driveC() + "/" + relative, bytes);
        sandbox.writeFile(sandbox.root() + "/" + relative, bytes);
    }
    int number = 0;
    for (const Step& step : tested.steps) {
        alter(step.before);
        const std::string log = sandbox.folder() + "/step" + std::to_string(++number);
        std::string wineOutput;
        std::vector<std::string> msiexec = {"msiexec"};
        for (const std::string& word :
             arguments(wineStep(step), e2e::WinePrefix::windowsPath(package), e2e::WinePrefix::windowsPath(log + "-wine.log")))
            msiexec.push_back(word);
        const int wineCode = wine->run(msiexec, &wineOutput);
        const e2e::ProgramRun ours = e2e::runProgram(e2e::toolPath("kelmsi"), arguments(step, package, log + "-ours.log"));
        EXPECT_EQ(ours.exitCode, wineCode) << step.options[0] << ": kelmsi " << ours.errors << "\nwine " << wineOutput
                                           << "\nlogs: " << log << "-*.log";
        EXPECT_EQ(wineCode, step.expectedExitCode) << step.options[0] << ": " << wineOutput;
    }
    InstallRemains expected = wineRemains(tested.probe);
    const InstallRemains actual = sandboxRemains(tested.probe);
    // Two installers that both did nothing would agree: every case leaves something to compare.
    EXPECT_FALSE(expected.files.empty() && expected.ini.empty() && expected.registry.empty() &&
                 expected.environment.empty() && expected.shortcuts.empty() && expected.services.empty() &&
                 expected.odbcDrivers.empty() && expected.odbcDataSources.empty() && expected.fileTypes.empty())
        << "Wine's msiexec left nothing that the case looks at";
    if (tested.documented) tested.documented(expected);
    EXPECT_EQ(actual.files, expected.files) << "files and folders (ours, then Wine's)";
    EXPECT_EQ(actual.ini, expected.ini) << "INI entries";
    EXPECT_EQ(actual.registry, expected.registry) << "registry values";
    EXPECT_EQ(actual.environment, expected.environment) << "environment values";
    // Wine makes .lnk files and the service .desktop files: only their presence compares.
    EXPECT_EQ(actual.shortcuts, expected.shortcuts) << "shortcuts";
    EXPECT_EQ(actual.services, expected.services) << "services";
    EXPECT_EQ(actual.odbcDrivers, expected.odbcDrivers) << "ODBC drivers";
    EXPECT_EQ(actual.odbcDataSources, expected.odbcDataSources) << "ODBC data sources";
    EXPECT_EQ(actual.fileTypes, expected.fileTypes) << "file types";
    if (HasFailure()) {
        // Leave the logs and both drives for a look at the difference.
        const std::string kept = sandbox.folder() + "/../kept-" + tested.name;
        std::error_code ignored;
        fs::remove_all(kept, ignored);
        fs::create_directories(kept, ignored);
        for (const auto& entry : fs::directory_iterator(sandbox.folder()))
            if (entry.path().extension() == ".log") fs::copy(entry.path(), kept, ignored);
        fs::copy(wine->driveC() + "/Diff", kept + "/wine-Diff", fs::copy_options::recursive, ignored);
        fs::copy(sandbox.root() + "/Diff", kept + "/ours-Diff", fs::copy_options::recursive, ignored);
    }
}

const Step install{{"/i"}, {}};
const Step removal{{"/x"}, {}};

constexpr const char* registryKey = "Software\\Halvecor\\Diff";

// Rows of the package of tablePackage(). The service has no start events: Wine would try to start
// the program, which is no Windows program.
const std::vector<std::string> serviceRows = {
    "INSERT INTO `ServiceInstall` (`ServiceInstall`, `Name`, `DisplayName`, `ServiceType`, `StartType`, "
    "`ErrorControl`, `Arguments`, `Component_`, `Description`) "
    "VALUES ('GreeterService', 'diff-greeter', 'Diff Greeter', 16, 2, 1, '--quiet', 'Greeter', 'Greets')",
    "INSERT INTO `ServiceControl` (`ServiceControl`, `Name`, `Event`, `Wait`, `Component_`) "
    "VALUES ('GreeterControl', 'diff-greeter', 160, 1, 'Greeter')"};
const std::vector<std::pair<std::string, int>> serviceActions = {
    {"StopServices", 1900}, {"DeleteServices", 2000}, {"InstallServices", 5800}, {"StartServices", 5900}};

const std::vector<std::string> odbcTables = {"ODBCDriver", "ODBCAttribute", "ODBCDataSource", "ODBCSourceAttribute"};
const std::vector<std::string> odbcRows = {
    "INSERT INTO `ODBCDriver` (`Driver`, `Component_`, `Description`, `File_`, `File_Setup`) "
    "VALUES ('DiffDriver', 'OdbcDriver', 'Diff ODBC Driver', 'OdbcLibrary', 'OdbcSetup')",
    "INSERT INTO `ODBCAttribute` (`Driver_`, `Attribute`, `Value`) VALUES ('DiffDriver', 'APILevel', '1')",
    "INSERT INTO `ODBCDataSource` (`DataSource`, `Component_`, `Description`, `DriverDescription`, `Registration`) "
    "VALUES ('DiffSource', 'OdbcDriver', 'DiffData', 'Diff ODBC Driver', 0)",
    "INSERT INTO `ODBCSourceAttribute` (`DataSource_`, `Attribute`, `Value`) "
    "VALUES ('DiffSource', 'Database', 'C:\\Diff\\data.db')"};
const std::vector<std::pair<std::string, int>> odbcActions = {{"RemoveODBC", 2400}, {"InstallODBC", 5400}};

const std::vector<std::string> fileTypeTables = {"Extension", "ProgId", "Verb", "MIME"};
const std::vector<std::string> fileTypeRows = {
    "INSERT INTO `Extension` (`Extension`, `Component_`, `ProgId_`, `MIME_`, `Feature_`) "
    "VALUES ('diffview', 'Viewer', 'Halvecor.DiffView', 'text/x-diffview', 'Main')",
    "INSERT INTO `ProgId` (`ProgId`, `Description`) VALUES ('Halvecor.DiffView', 'Diff view document')",
    "INSERT INTO `Verb` (`Extension_`, `Verb`, `Sequence`, `Command`, `Argument`) "
    "VALUES ('diffview', 'open', 1, 'Open', '\"%1\"')",
    "INSERT INTO `MIME` (`ContentType`, `Extension_`) VALUES ('text/x-diffview', 'diffview')"};
const std::vector<std::pair<std::string, int>> fileTypeActions = {
    {"UnregisterExtensionInfo", 2800}, {"UnregisterProgIdInfo", 2900}, {"UnregisterMIMEInfo", 3000},
    {"RegisterExtensionInfo", 4700},   {"RegisterProgIdInfo", 4800},   {"RegisterMIMEInfo", 4900}};

const std::vector<std::string> kindsFolder = {"INSTALLDIR=C:\\Diff\\Kinds\\"};
// A file of the user's in the installation folder: the removal leaves it, so that the removal
// cases have something Wine left to compare besides the registrations that must be gone.
const std::map<std::string, std::string> userFile = {{"Diff\\Kinds\\notes.txt", "the user's\n"}};
// A repair after the program file was deleted: it comes back, the registrations stay as they were.
Step repairOfDeletedProgram(const std::string& program) { return {{"/fomus"}, {"Diff\\Kinds\\" + program}}; }

// Documented: ODBCAttribute rows are keys of the driver's entry; the data source is registered
// with its driver's name and attributes (Wine cannot ask the placeholder setup library to configure
// it); the usage count counts the components that use the driver, which a repair does not add to.
// The driver's FileUsage key is Wine's own addition: no row of the package asks for it.
void documentedOdbc(InstallRemains& wine) {
    wine.odbcDrivers["Diff ODBC Driver"].erase("FileUsage");
    wine.odbcDrivers["Diff ODBC Driver"]["APILevel"] = "1";
    wine.odbcDrivers["Diff ODBC Driver"]["UsageCount"] = "1";
    wine.odbcDataSources["DiffData"] = {{"Driver", "Diff ODBC Driver"}, {"Database", "C:\\Diff\\data.db"}};
}

std::vector<DifferentialCase> cases() {
    const std::map<std::string, std::string> app = {{"app/hello.txt", "hello\n"}, {"app/sub/deep.txt", "deep\r\n"}};
    const std::map<std::string, std::string> iniBefore = {
        {"Diff\\Ini\\app.ini", "[Main]\r\nKept=old\r\nList=a,b\r\n"}};
    const std::map<std::string, std::string> localFiles = {
        {"Diff\\Local\\old\\a.cfg", "copied\n"}, {"Diff\\Local\\old\\b.dat", "moved\n"},
        {"Diff\\Local\\logs\\old.log", "deleted\n"}, {"Diff\\Local\\logs\\kept.txt", "kept\n"}};
    return {
        {"InstallFilesWithSubFolder", kelpackProject(e2e::installFilesCommand("support\\app", true, "C:\\Diff\\Files"), app),
         {{"IF", {}, {"C:\\Diff\\Files"}}}, {}, {}, {install}, {{"Diff"}}},
        {"CreateFolder", kelpackProject(command("Create Folder", {"C:\\Diff\\Folder\\logs"})),
         {{"CF", {}, {"C:\\Diff\\Folder\\logs"}}}, {}, {}, {install}, {{"Diff"}}},
        {"WriteRegistryTypes",
         kelpackProject(writeRegistry("", registryKey, "Title", "Diff", false) +
                        writeRegistry("REG_DWORD", registryKey, "Count", "42", false) +
                        writeRegistry("REG_EXPAND_SZ", registryKey, "Path", "%TEMP%\\diff", false)),
         {{"WR", {"Registry", "Value", "[", true}, {registryKey, "Title", "Diff"}},
          {"WR", {"Registry", "Value", "#[", true}, {registryKey, "Count", "42"}},
          {"WR", {"Registry", "Value", "#%", true}, {registryKey, "Path", "%TEMP%\\diff"}}},
         {}, {}, {install}, {{}, {}, {registryKey}}},
        {"EditIni",
         kelpackProject(editIni("C:\\Diff\\Ini\\", "0", "Greeting", "Hello there") +
                        editIni("C:\\Diff\\Ini\\", "1", "Kept", "new") + editIni("C:\\Diff\\Ini\\", "3", "List", "c")),
         {{"EI", {"IniFile", "Action", "0", true}, {"C:\\Diff\\Ini\\", "Main", "Greeting", "Hello there"}},
          {"EI", {"IniFile", "Action", "1", true}, {"C:\\Diff\\Ini\\", "Main", "Kept", "new"}},
          {"EI", {"IniFile", "Action", "3", true}, {"C:\\Diff\\Ini\\", "Main", "List", "c"}}},
         {}, iniBefore, {install}, {{"Diff"}, {"Diff\\Ini\\app.ini"}},
         // Documented: action 3 appends the value to the comma list of an existing entry. Wine
         // leaves the entry as it was.
         [](InstallRemains& wine) { wine.ini["Diff\\Ini\\app.ini"]["Main"]["List"] += ",c"; }},
        {"SetEnvironment",
         kelpackProject(setEnvironment("DIFF_PLAIN", "C:\\Diff\\Env\\", false, false) +
                        setEnvironment("DIFF_APPENDED", "more", true, false) +
                        setEnvironment("DIFF_KEPT", "kept", false, true)),
         {{"SE", {"Environment", "Name", "DIFF_PLAIN"}, {"C:\\Diff\\Env\\"}},
          {"SE", {"Environment", "Name", "DIFF_APPENDED"}, {"more"}},
          {"SE", {"Environment", "Name", "DIFF_KEPT"}, {"kept"}}},
         {}, {}, {install}, {{}, {}, {}, {"DIFF_PLAIN", "DIFF_APPENDED", "DIFF_KEPT"}}},
        {"CreateShortcut",
         kelpackProject(e2e::installFilesCommand("support\\app", false, "C:\\Diff\\Shortcut") +
                            command("Create Shortcut", {"C:\\Diff\\Shortcut\\hello.txt", "Hello", "C:\\Diff\\Menu",
                                                        "Says hello", "--loud", "C:\\Diff\\Shortcut", "", "", ""}),
                        app),
         {{"IF", {}, {"C:\\Diff\\Shortcut"}},
          {"CS", {}, {"C:\\Diff\\Menu", "C:\\Diff\\Shortcut\\hello.txt", "--loud", "C:\\Diff\\Shortcut"}}},
         {}, {}, {install}, {{"Diff"}, {}, {}, {}, {"Diff\\Menu\\Hello"}}},
        {"DeleteCopyAndMoveLocalFiles",
         kelpackProject(command("Delete Files", {"C:\\Diff\\Local\\logs", "*.log", "TRUE", "FALSE"}) +
                        copyMove("C:\\Diff\\Local\\old", "*.cfg", "C:\\Diff\\Local\\copied", false) +
                        copyMove("C:\\Diff\\Local\\old", "*.dat", "C:\\Diff\\Local\\moved", true)),
         {{"DF", {}, {"C:\\Diff\\Local\\logs"}},
          {"CL", {"MoveFile", "SourceName", "cfg"}, {"C:\\Diff\\Local\\old", "C:\\Diff\\Local\\copied"}},
          {"CL", {"MoveFile", "SourceName", "dat"}, {"C:\\Diff\\Local\\old", "C:\\Diff\\Local\\moved"}}},
         {}, localFiles, {install}, {{"Diff"}},
         // Documented: a RemoveFile row with install mode 1 deletes the matching files when its
         // component is installed. Wine leaves them (with or without a backslash at the end of
         // the folder property).
         [](InstallRemains& wine) { wine.files.erase("Diff\\Local\\logs\\old.log"); }},
        {"FeatureSwitchedOff",
         kelpackProject(e2e::installFilesCommand("support\\app", false, "C:\\Diff\\On") +
                            e2e::installFilesCommand("support\\app\\sub", false, "C:\\Diff\\Off"),
                        app),
         {{"IF", {"Component", "Component", "DIFFON"}, {"C:\\Diff\\On"}},
          {"IF", {"Component", "Component", "DIFFOFF"}, {"C:\\Diff\\Off"}, false}},
         {}, {}, {install}, {{"Diff"}}},
        {"InstallThenRemove",
         kelpackProject(e2e::installFilesCommand("support\\app", true, "C:\\Diff\\Removed") +
                            writeRegistry("", registryKey, "Gone", "gone", false) +
                            writeRegistry("", registryKey, "Stays", "stays", true) +
                            editIni("C:\\Diff\\Ini\\", "0", "Greeting", "Hello there") +
                            setEnvironment("DIFF_GONE", "gone", false, false) +
                            setEnvironment("DIFF_STAYS", "stays", false, true) +
                            copyMove("C:\\Diff\\Local\\old", "*.dat", "C:\\Diff\\Local\\moved", true),
                        app),
         {{"IF", {}, {"C:\\Diff\\Removed"}},
          {"WR", {"Component", "Component", "GONE"}, {registryKey, "Gone", "gone"}},
          {"WR", {"Component", "Component", "STAYS"}, {registryKey, "Stays", "stays"}},
          {"EI", {}, {"C:\\Diff\\Ini\\", "Main", "Greeting", "Hello there"}},
          {"SE", {"Environment", "Name", "DIFF_GONE"}, {"gone"}},
          {"SE", {"Environment", "Name", "DIFF_STAYS"}, {"stays"}},
          {"CL", {}, {"C:\\Diff\\Local\\old", "C:\\Diff\\Local\\moved"}}},
         {}, localFiles, {install, removal},
         {{"Diff"}, {"Diff\\Ini\\app.ini"}, {registryKey}, {"DIFF_GONE", "DIFF_STAYS"}}},
        {"ExamplePackage", examplePackage,
         {{"IF", {"File", "FileName", "hello-example"}, {"C:\\Diff\\Hello\\"}},
          {"IF", {"File", "FileName", "README"}, {"C:\\Diff\\Hello\\docs"}},
          {"CF", {}, {"C:\\Diff\\Hello\\logs"}},
          {"EI", {}, {"C:\\Diff\\Hello\\", "Hello", "Greeting", "Hello, World"}},
          {"CS", {}, {"C:\\Diff\\Menu\\", "C:\\Diff\\Hello\\hello-example", "", "C:\\Diff\\Hello\\"}},
          {"WR", {}, {"Software\\Halvecor\\Hello Example", "Version", "2.5.0"}}},
         {}, {}, {install},
         {{"Diff"}, {"Diff\\Hello\\hello-example.ini"}, {"Software\\Halvecor\\Hello Example"}, {},
          {"Diff\\Menu\\Hello Example"}}},
        // Windows Installer runs a sequence row only when its condition holds: the registry value
        // deleted before the repair stays deleted (NOT Installed), the deleted file comes back.
        {"WixlPackageWithConditionAndIgnoredCustomAction", wixlPackage, {},
         {"INSTALLDIR=C:\\Diff\\Wixl\\"}, {},
         {install,
          {{"/fomus"}, {"Diff\\Wixl\\wixl.txt", "Software\\Halvecor\\Diff Wixl", "Installed"}}},
         {{"Diff"}, {}, {"Software\\Halvecor\\Diff Wixl"}}},
        {"ServiceInstalledAndRepaired", tablePackage({}, serviceRows, serviceActions), {}, kindsFolder, {},
         {install, repairOfDeletedProgram("greeter")}, {.folders = {"Diff"}, .services = {"diff-greeter"}}},
        {"ServiceRemoved", tablePackage({}, serviceRows, serviceActions), {}, kindsFolder, userFile,
         {install, removal}, {.folders = {"Diff"}, .services = {"diff-greeter"}}},
        {"OdbcDriverAndDataSourceInstalledAndRepaired", tablePackage(odbcTables, odbcRows, odbcActions), {},
         kindsFolder, {}, {install, repairOfDeletedProgram("diffodbc.so")},
         {.folders = {"Diff"}, .odbcDrivers = {"Diff ODBC Driver"}, .odbcDataSources = {"DiffData"}}, documentedOdbc},
        {"OdbcDriverAndDataSourceRemoved", tablePackage(odbcTables, odbcRows, odbcActions), {}, kindsFolder, userFile,
         {install, removal},
         {.folders = {"Diff"}, .odbcDrivers = {"Diff ODBC Driver"}, .odbcDataSources = {"DiffData"}}},
        {"FileTypeInstalledAndRepaired", tablePackage(fileTypeTables, fileTypeRows, fileTypeActions), {}, kindsFolder,
         {}, {install, repairOfDeletedProgram("viewer")}, {.folders = {"Diff"}, .fileTypes = {"diffview"}}},
        {"FileTypeRemoved", tablePackage(fileTypeTables, fileTypeRows, fileTypeActions), {}, kindsFolder, userFile,
         {install, removal}, {.folders = {"Diff"}, .fileTypes = {"diffview"}}},
        // A private assembly as kelpack packs it: its files in the assembly folder, a repair brings
        // a deleted one back.
        {"PrivateAssembly",
         kelpackProject(command("Install Assembly", {"support\\lib\\*.dll", "Diff.Library, Version=1.2.0.0, Culture=neutral",
                                                     "C:\\Diff\\Assembly"}),
                        {{"lib/Diff.Library.dll", "not a real assembly\n"}, {"lib/Diff.Helper.dll", "helper\n"},
                         {"lib/readme.txt", "not packed\n"}}),
         {{"IA", {}, {"C:\\Diff\\Assembly"}}}, {}, {},
         {install, {{"/fomus"}, {"Diff\\Assembly\\Diff.Library.dll"}}}, {{"Diff"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Packages, WineDifferential, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
