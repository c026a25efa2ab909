// The installer service follows the package's InstallExecuteSequence: rows left out, conditions on
// rows, custom actions it carries out, skips or fails on, and the properties of each run.
#include "tests/installer/engine/engine_install_fixture.h"

namespace {

using namespace enginetest;

PackageEdit updateSequence(const std::string& action, const std::string& condition) {
    return {"UPDATE `InstallExecuteSequence` SET `Condition` = ? WHERE `Action` = ?", {condition, action}};
}

// A CustomAction row and its place in the sequence.
std::vector<PackageEdit> customAction(const std::string& name, int type, const std::string& source,
                                      const std::string& target, int sequence) {
    return {{"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES (?, " + std::to_string(type) +
                 ", ?, ?)",
             {name, source, target}},
            sequenceRow(name, "", sequence)};
}

class ExecuteSequence : public EngineInstall {
protected:
    MSI_UINT installEdited(const std::vector<PackageEdit>& edits, const std::string& properties = "ADDLOCAL=ALL") {
        PackageOptions options;
        options.edits = edits;
        usePackage(buildPackage(sandbox, options));
        return install(properties);
    }
    std::string errors() const { return ::testing::PrintToString(recorder.texts(0x01)); }
};

struct SequenceCase {
    const char* name;
    std::vector<PackageEdit> edits;
    MSI_UINT result;
    std::function<void(ExecuteSequence&)> check;
};

class SequenceEdits : public ExecuteSequence, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceEdits, InstallAsTheSequenceSays) {
    const SequenceCase& edit = GetParam();
    ASSERT_EQ(installEdited(edit.edits), edit.result) << errors();
    edit.check(*this);
}

const SequenceCase sequenceCases[] = {
    {"ARowLeftOutIsNotCarriedOut",
     {{"DELETE FROM `InstallExecuteSequence` WHERE `Action` = 'WriteRegistryValues'", {}}},
     MSI_ERROR_SUCCESS,
     [](ExecuteSequence& run) {
         EXPECT_TRUE(fs::exists(run.installed("bin/a.txt")));
         EXPECT_FALSE(registry::keyExists(registry::Hive::CurrentUser, demoKey));
     }},
    {"AnActionThisServiceDoesNotCarryOutIsSkipped",
     {sequenceRow("BindImage", "", 4300), sequenceRow("NoSuchAction", "", 4400)},
     MSI_ERROR_SUCCESS,
     [](ExecuteSequence& run) { EXPECT_EQ(run.registryText("Greeting"), "hello"); }},
    {"ACustomActionSetsAPropertyBeforeCosting",
     customAction("SetGreeting", 51, "GREETING", "from [ProductName]", 850),
     MSI_ERROR_SUCCESS,
     [](ExecuteSequence& run) { EXPECT_EQ(run.registryText("Greeting"), "from Engine Demo"); }},
    {"ACustomActionPlacesADirectoryAndTheOnesBelowItAfterCosting",
     customAction("MoveDemo", 35, "INSTALLDIR", "[ROOTDRIVE]moved\\Demo", 1010),
     MSI_ERROR_SUCCESS,
     [](ExecuteSequence& run) {
         EXPECT_TRUE(fs::exists(run.sandbox.root() + "/moved/Demo/bin/a.txt"));
         EXPECT_TRUE(fs::exists(run.sandbox.root() + "/moved/Demo/docs/readme.txt"));
         EXPECT_FALSE(fs::exists(run.sandbox.root() + "/opt"));
         EXPECT_EQ(run.registryText("Path"), "C:\\moved\\Demo\\");
     }},
    {"AProgramWhoseResultIsIgnoredIsSkipped",
     customAction("RunTool", 2 | 0x40, "ToolBinary", "/quiet", 4100),
     MSI_ERROR_SUCCESS,
     [](ExecuteSequence& run) { EXPECT_TRUE(fs::exists(run.installed("bin/a.txt"))); }},
    {"AProgramThatCannotRunFailsTheInstallation",
     customAction("RunTool", 2, "ToolBinary", "/quiet", 4100),
     MSI_ERROR_INSTALL_FAILURE,
     [](ExecuteSequence& run) {
         const std::vector<std::string> errors = run.recorder.texts(0x01);
         ASSERT_EQ(errors.size(), 1u);
         EXPECT_NE(errors[0].find("Error 1721."), std::string::npos) << errors[0];
         EXPECT_NE(errors[0].find("Action: RunTool"), std::string::npos) << errors[0];
         run.expectNothingInstalled();
     }},
    {"AnErrorCustomActionEndsTheInstallationWithItsText",
     customAction("TooOld", 19, "", "[ProductName] needs version 2", 1050),
     MSI_ERROR_INSTALL_FAILURE,
     [](ExecuteSequence& run) {
         EXPECT_EQ(run.recorder.texts(0x01), std::vector<std::string>{"Engine Demo needs version 2"});
         run.expectNothingInstalled();
     }},
    {"AConditionThatDoesNotParseFailsTheInstallation",
     {updateSequence("InstallFiles", "(NOT Installed")},
     MSI_ERROR_INSTALL_FAILURE,
     [](ExecuteSequence& run) {
         const std::vector<std::string> errors = run.recorder.texts(0x01);
         ASSERT_EQ(errors.size(), 1u);
         EXPECT_NE(errors[0].find("InstallFiles"), std::string::npos) << errors[0];
         run.expectNothingInstalled();
     }},
    {"AFailureAfterInstallFinalizeKeepsTheCommittedInstallation",
     customAction("TooLate", 19, "", "too late", 6700),
     MSI_ERROR_INSTALL_FAILURE,
     [](ExecuteSequence& run) {
         EXPECT_TRUE(fs::exists(run.installed("bin/a.txt")));
         EXPECT_EQ(run.registryText("Greeting"), "hello");
         EXPECT_EQ(run.productState(), INSTALLSTATE_DEFAULT);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, SequenceEdits, ::testing::ValuesIn(sequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

TEST_F(ExecuteSequence, ARowConditionedOnNotInstalledDoesNotRunInTheRepair) {
    ASSERT_EQ(installEdited({updateSequence("WriteIniValues", "NOT Installed")}), MSI_ERROR_SUCCESS) << errors();
    ASSERT_TRUE(fs::exists(installed("app.ini")));
    fs::remove(installed("app.ini"));
    fs::remove(installed("bin/a.txt"));

    ASSERT_EQ(install("REINSTALL=ALL"), MSI_ERROR_SUCCESS) << errors();
    EXPECT_TRUE(fs::exists(installed("bin/a.txt")));
    EXPECT_FALSE(fs::exists(installed("app.ini")));
}

TEST_F(ExecuteSequence, RemoveFilesTakesTheFoldersMadeForFilesAndRemoveFoldersThoseOfCreateFolderRows) {
    ASSERT_EQ(installEdited({{"DELETE FROM `InstallExecuteSequence` WHERE `Action` = 'RemoveFolders'", {}}}),
              MSI_ERROR_SUCCESS)
        << errors();
    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS) << errors();
    EXPECT_FALSE(fs::exists(installed("docs")));
    EXPECT_FALSE(fs::exists(installed("bin/a.txt")));
    EXPECT_TRUE(fs::is_directory(installed("bin"))) << "the folder of the CreateFolder row stays without RemoveFolders";
}

TEST_F(ExecuteSequence, RemoveRegistryRowsDeleteValuesAndKeysWhenTheirComponentIsInstalled) {
    registry::writeValue(registry::Hive::CurrentUser, "Software\\CorvantaEngineOld", "Stale",
                         registry::Value::string("old"));
    registry::writeValue(registry::Hive::CurrentUser, "Software\\CorvantaEngineOld\\Sub", "Deep",
                         registry::Value::string("old"));
    registry::writeValue(registry::Hive::CurrentUser, "Software\\CorvantaEngineOther", "Stale",
                         registry::Value::string("old"));
    const std::string create =
        "CREATE TABLE `RemoveRegistry` (`RemoveRegistry` CHAR(72) NOT NULL, `Root` SHORT NOT NULL, `Key` CHAR(255) "
        "NOT NULL LOCALIZABLE, `Name` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY "
        "`RemoveRegistry`)";
    const std::string insert =
        "INSERT INTO `RemoveRegistry` (`RemoveRegistry`, `Root`, `Key`, `Name`, `Component_`) VALUES (?, 1, ?, ?, ?)";
    ASSERT_EQ(installEdited({{create, {}},
                             {insert, {"OldKey", "Software\\CorvantaEngineOld", "-", "Main"}},
                             {insert, {"OtherValue", "Software\\CorvantaEngineOther", "Stale", "Docs"}}},
                            "ADDLOCAL=Core"),
              MSI_ERROR_SUCCESS)
        << errors();
    EXPECT_FALSE(registry::keyExists(registry::Hive::CurrentUser, "Software\\CorvantaEngineOld"));
    EXPECT_TRUE(registry::readValue(registry::Hive::CurrentUser, "Software\\CorvantaEngineOther", "Stale"))
        << "the Docs component is not installed";
}

// Linux has no global assembly cache: such an assembly's files go into its component's folder,
// and the log says so; a private assembly (File_Application set) needs no word.
TEST_F(ExecuteSequence, AGlobalCacheAssemblyIsInstalledIntoItsComponentsFolderWithALogLine) {
    const std::string log = sandbox.root() + "/setup.log";
    installerFunction<MsiEnableLogAFunction>("MsiEnableLogA")(0x7FDF, platform::toWindowsPath(log).c_str(), 0);
    const std::string insert = "INSERT INTO `MsiAssembly` (`Component_`, `Feature_`, `File_Application`, "
                               "`Attributes`) VALUES (?, ?, ?, 0)";
    ASSERT_EQ(installEdited({{"CREATE TABLE `MsiAssembly` (`Component_` CHAR(72) NOT NULL, `Feature_` CHAR(38) NOT "
                              "NULL, `File_Manifest` CHAR(72), `File_Application` CHAR(72), `Attributes` SHORT "
                              "PRIMARY KEY `Component_`)",
                              {}},
                             {insert, {"Main", "Core", ""}},
                             {insert, {"Docs", "Documentation", "Readme"}},
                             sequenceRow("MsiUnpublishAssemblies", "", 1750),
                             sequenceRow("MsiPublishAssemblies", "", 6250)}),
              MSI_ERROR_SUCCESS)
        << errors();
    EXPECT_TRUE(fs::exists(installed("bin/a.txt")));
    EXPECT_TRUE(fs::exists(installed("docs/readme.txt")));
    const std::string text = testsupport::readNativeFile(log);
    EXPECT_NE(text.find("The assembly of component Main belongs in the global assembly cache; Linux has none: "
                        "installed into C:\\opt\\Engine Demo\\bin\\"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("component Docs"), std::string::npos) << text;

    ASSERT_EQ(install("REMOVE=ALL"), MSI_ERROR_SUCCESS) << errors();
    EXPECT_FALSE(fs::exists(installed("bin/a.txt")));
}

TEST_F(ExecuteSequence, TheRunPropertiesAreThoseOfAnInstallationThenOfARepair) {
    ASSERT_EQ(installEdited(customAction("Capture", 51, "GREETING",
                                         "[Installed]|[ProductState]|[Preselected]|[REINSTALL]|[REINSTALLMODE]|"
                                         "[UILevel]|[ACTION]",
                                         850)),
              MSI_ERROR_SUCCESS)
        << errors();
    EXPECT_EQ(registryText("Greeting"), "|-1|1|||2|INSTALL");
    ASSERT_EQ(install("REINSTALL=ALL"), MSI_ERROR_SUCCESS) << errors();
    EXPECT_EQ(registryText("Greeting"), "1|5|1|ALL|omus|2|INSTALL");
}

}  // namespace
