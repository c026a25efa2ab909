/*
 * Tests the preparation the executor does before its first command. In a maintenance run it loads
 * a saved selection (setup.dat) and condition list (setup.par) from the product's cache folder; a
 * patch run finds that cache through the uninstall entry. Preparation also applies command-line
 * assignments, removes a resume entry and queues deferred changes. Each test registers product
 * state through ProductFixture, writes cache files into the sandbox, and runs a script whose Show
 * Conditions handler copies the condition list into CONDITIONS for checking.
 */
#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"
#include "script/executor/predefined_variables.h"
#include "tests/installer/product_fixture.h"
#include "tests/support/script_builder.h"

namespace {

namespace registry = platform::registry;
using testsupport::ScriptBuilder;

// Copies the executor's condition list into CONDITIONS, lines joined by "|".
std::pair<std::string, script::ActionHandler> showConditions() {
    return {"Show Conditions", [](script::ActionContext& c) {
                std::string joined;
                // Lines are joined with "|", so {"AIF1", "TRUE"} gives "AIF1|TRUE", and an empty
                // list gives "".
                for (const auto& line : c.state().conditionList) joined += (joined.empty() ? "" : "|") + line;
                c.variables().define("CONDITIONS", joined);
            }};
}

class Preparation : public ::testing::Test, protected ProductFixture {
protected:
    Preparation() { sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    // A script of this fixture's product that shows the condition list.
    static ScriptBuilder productScript() {
        ScriptBuilder script;
        script.productCode = productCode;
        script.revisionCode = packageCode;
        script.add("Show Conditions");
        return script;
    }

    // Options are taken by value, so appending Show Conditions leaves the caller's copy unchanged.
    ScriptBuilder::Run run(const ScriptBuilder& script, ScriptBuilder::Options options = {}) const {
        options.extraHandlers.push_back(showConditions());
        return script.run(sandbox, options);
    }

    // Writes a file below a Windows folder of the sandbox.
    void write(const std::string& windowsPath, const std::string& bytes) const {
        sandbox.writeFile(platform::nativePathOrThrow(windowsPath), bytes);
    }

    // A saved feature selection: two components and the three saved variables.
    static std::string selectionFile(const std::string& targetDir) {
        // In a maintenance run the folder after the second "$" becomes TARGETDIR and the last line
        // becomes STARTMENU, as the first test checks.
        return "ZOLT-PREDEF-COMPONENT\r\nMain\r\n$\r\nTRUE\r\nTRUE\r\n$\r\n" + targetDir + "\r\nFALSE\r\nSaved Menu\r\n";
    }
};

TEST_F(Preparation, MaintenanceRunLoadsTheSavedSelectionAndConditionList) {
    // The product is registered with this script's own package code, which makes the run a
    // maintenance run that reads the per-user cache.
    registerProduct(registry::Hive::CurrentUser, 5, packageCode);
    const std::string cache = script::applicationDataFolder(false) + packageCode + "\\";
    write(cache + "setup.dat", selectionFile("C:\\Saved\\Target\\"));
    // setup.par alternates names and values, one per CRLF-ended line, and the condition list keeps
    // them as separate lines.
    write(cache + "setup.par", "AIF1\r\nTRUE\r\nPIF1_1\r\nC:\\App\\\r\n");

    const auto result = run(productScript());
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(result.variables.get("MAINTENANCE"), "TRUE");
    EXPECT_EQ(result.variables.get("CONDITIONS"), "AIF1|TRUE|PIF1_1|C:\\App\\");
    EXPECT_EQ(result.variables.get("TARGETDIR"), "C:\\Saved\\Target\\");
    EXPECT_EQ(result.variables.get("STARTMENU"), "Saved Menu");
}

// The per-user cache has setup.par but no setup.dat, so the list comes from the all-users cache
// instead; its last line is read even without a line break.
TEST_F(Preparation, MaintenanceCacheInTheAllUsersFormWithoutAPerUserSelection) {
    registerProduct(registry::Hive::CurrentUser, 5, packageCode);
    write(script::applicationDataFolder(false) + packageCode + "\\setup.par", "APERUSER\nFALSE\n");
    write(script::applicationDataFolder(true) + packageCode + "\\setup.par", "AALLUSERS\r\nFALSE");
    const auto result = run(productScript());
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(result.variables.get("CONDITIONS"), "AALLUSERS|FALSE");
}

// Earlier versions wrote a lone CR or LF of a value as it was: it stays in its value, so the
// names and values after it keep their places.
TEST_F(Preparation, ConditionListWithLoneLineBreaksInAValueKeepsItsPairs) {
    registerProduct(registry::Hive::CurrentUser, 5, packageCode);
    write(script::applicationDataFolder(false) + packageCode + "\\setup.dat", selectionFile("C:\\App\\"));
    write(script::applicationDataFolder(false) + packageCode + "\\setup.par",
          "PWR1_3\r\nfirst\nsecond\rthird\r\r\nAIF1\r\nTRUE\r\nPWR2_1\r\n\nlast");
    const auto result = run(productScript());
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    // Only CR LF ends a line. "third\r\r\n" gives "third$NEWLINE$", and "\r\n\nlast" gives
    // "$NEWLINE$last", so AIF1 and TRUE stay a name and a value.
    EXPECT_EQ(result.variables.get("CONDITIONS"),
              "PWR1_3|first$NEWLINE$second$NEWLINE$third$NEWLINE$|AIF1|TRUE|PWR2_1|$NEWLINE$last");
}

TEST_F(Preparation, WithoutMaintenanceTheCacheIsNotRead) {
    registerProduct(registry::Hive::CurrentUser, 5, "{00000000-0000-0000-0000-000000000000}");  // needs upgrade
    // The cache matches the script's package code, yet it is not read, because the registered
    // revision differs.
    write(script::applicationDataFolder(false) + packageCode + "\\setup.par", "AIF1\r\nTRUE\r\n");
    const auto result = run(productScript());
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(result.variables.get("NEEDSUPGRADE"), "TRUE");
    EXPECT_EQ(result.variables.get("CONDITIONS"), "");
}

// No product is registered; the uninstall entry points to setup.exe in the old revision's cache. A
// setup.msp in the kel1 work folder, with no installer package, makes this a patch run. The old
// cache's list and selection are loaded, while REVISIONCODE keeps the script's own code.
TEST_F(Preparation, PatchRunFindsTheCacheThroughTheUninstallEntry) {
    const std::string oldRevision = "{11111111-2222-3333-4444-555555555555}";
    const std::string cache = script::applicationDataFolder(false) + oldRevision + "\\";
    write(cache + "setup.dat", selectionFile("C:\\Patched\\"));
    write(cache + "setup.par", "AOLD\r\nTRUE\r\n");
    registry::writeValue(registry::Hive::CurrentUser,
                         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Test Product", "UninstallString",
                         registry::Value::string("\"" + cache + "setup.exe\" /uninstall"));
    sandbox.writeFile(sandbox.temp() + "/kel1/setup.msp", "placeholder patch");

    ScriptBuilder::Options options;
    options.withInstallerPackage = false;
    const auto result = run(productScript(), options);
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(result.variables.get("CONDITIONS"), "AOLD|TRUE");
    EXPECT_EQ(result.variables.get("TARGETDIR"), "C:\\Patched\\");
    EXPECT_EQ(result.variables.get("REVISIONCODE"), packageCode);
}

// With neither an installer package nor a patch, the run ends as NoInstallerPackage before any
// command executes.
TEST_F(Preparation, WithoutInstallerPackageNothingRuns) {
    ScriptBuilder script = productScript();
    script.add("Set Variable", {"RAN", "TRUE"});
    ScriptBuilder::Options options;
    options.withInstallerPackage = false;
    const auto result = run(script, options);
    EXPECT_EQ(result.result.outcome, script::RunOutcome::NoInstallerPackage);
    EXPECT_EQ(result.variables.get("RAN"), "");  // only the compiler defined it
}

// "/s" sets SILENT to TRUE. "name=value" defines NAME, and "TargetDir=" overwrites the predefined
// TARGETDIR. "-x=1" defines nothing. "EXPR=a=b" splits at the first "=", and "EMPTY=" defines an
// empty value. CMDLINE joins all arguments with single spaces.
TEST_F(Preparation, CommandLineAssignmentsSetOrDefineUpperCasedNames) {
    ScriptBuilder script = productScript();
    ScriptBuilder::Options options;
    options.arguments = {"/s", "name=value", "TargetDir=C:\\Elsewhere\\", "-x=1", "/opt=2", "EXPR=a=b", "EMPTY="};
    const auto result = run(script, options);
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(result.variables.get("NAME"), "value");
    EXPECT_EQ(result.variables.get("TARGETDIR"), "C:\\Elsewhere\\");
    EXPECT_EQ(result.variables.get("EXPR"), "a=b");
    EXPECT_EQ(result.variables.get("EMPTY"), "");
    EXPECT_FALSE(result.variables.isDefined("-X"));
    EXPECT_EQ(result.variables.get("CMDLINE"), "/s name=value TargetDir=C:\\Elsewhere\\ -x=1 /opt=2 EXPR=a=b EMPTY=");
    EXPECT_EQ(result.variables.get("SILENT"), "TRUE");
}

TEST_F(Preparation, RemovesThePendingResumeEntryOfTheProduct) {
    const std::string runKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";
    // The same pair of values goes into both hives' Run keys. After the run, only the value named
    // 1A2B3C4D is gone from each; Other stays.
    for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine}) {
        registry::writeValue(hive, runKey, "1A2B3C4D", registry::Value::string("resume"));
        registry::writeValue(hive, runKey, "Other", registry::Value::string("keep"));
    }
    const auto result = run(productScript());
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine}) {
        EXPECT_FALSE(registry::readValue(hive, runKey, "1A2B3C4D"));
        EXPECT_TRUE(registry::readValue(hive, runKey, "Other"));
    }
}

// changeKey gives each Create Folder command a key, "CF" plus its index: 1 and 2, because Show
// Conditions is command 0. Comment returns nullopt and adds nothing. Each key prefixed with "A" is
// queued as FALSE and appended to the condition list after the saved entries, the switched-off
// command included.
TEST_F(Preparation, DeferredChangesStartInactiveInQueueAndConditionList) {
    registerProduct(registry::Hive::CurrentUser, 5, packageCode);
    write(script::applicationDataFolder(false) + packageCode + "\\setup.dat", selectionFile("C:\\App\\"));
    write(script::applicationDataFolder(false) + packageCode + "\\setup.par", "ASAVED\r\nTRUE\r\n");
    ScriptBuilder script = productScript();
    script.add("Create Folder", {"C:\\One\\"});
    script.addSwitchedOff("Create Folder", {"C:\\Two\\"});
    script.add("Comment", {"no change"});

    std::vector<std::string> queued;
    ScriptBuilder::Options options;
    options.hooks.changeKey = [](const script::ActionContext& c) -> std::optional<std::string> {
        if (c.actionName() != "Create Folder") return std::nullopt;
        return "CF" + std::to_string(c.commandIndex());
    };
    options.hooks.queueProperty = [&queued](const std::string& name, const std::string& value) {
        queued.push_back(name + "=" + value);
    };
    const auto result = run(script, options);
    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(queued, (std::vector<std::string>{"ACF1=FALSE", "ACF2=FALSE"}));
    EXPECT_EQ(result.variables.get("CONDITIONS"), "ASAVED|TRUE|ACF1|FALSE|ACF2|FALSE");
}

}  // namespace
