/*
 * Runs the registry-deleting and native-image actions from the table of change actions against the
 * sandbox registry and file system. Before each test, the fixture fills the current-user and
 * local-machine hives with the same key, two values and a nested subkey, and adds one classes-root
 * entry. Each registry test then runs actions through the runner and checks what is left. The
 * native-image test instead runs a whole script twice: first with no generator, then with a shell
 * script placed where the generator is looked for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "platform/registry/registry.h"
#include "platform/shell_folders.h"
#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"
#include "tests/support/script_builder.h"

namespace {

namespace registry = platform::registry;
using testsupport::ScriptBuilder;

constexpr const char* appKey = "Software\\Corvanta Test";

class ImmediateActions : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the sandbox's local-machine hive writable; the second test sets it back to
        // read-only so that deleting there fails.
        sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine}) {
            registry::writeValue(hive, appKey, "Keep", registry::Value::string("kept"));
            registry::writeValue(hive, appKey, "Drop", registry::Value::string("dropped"));
            registry::writeValue(hive, std::string(appKey) + "\\Sub\\Deeper", "Inner", registry::Value::dword(1));
        }
        registry::writeValue(registry::Hive::ClassesRoot, ".corvanta", "", registry::Value::string("Corvanta.File"));
    }

    testsupport::Sandbox sandbox;
    // The runner dispatches action names through the table that the change-action registration
    // fills.
    testsupport::ActionRunner actions{script::registerChangeActions};
};

TEST_F(ImmediateActions, DeleteRegistryRemovesAValueOrAKeyWithItsSubkeys) {
    // Root 1 is the current user. The key written here with a doubled separator still reaches the
    // single-separator key, and FALSE deletes only the named value.
    actions.run("Delete Registry", {"1", "Software\\\\Corvanta Test", "Drop", "FALSE"});
    EXPECT_FALSE(registry::readValue(registry::Hive::CurrentUser, appKey, "Drop"));
    EXPECT_TRUE(registry::readValue(registry::Hive::CurrentUser, appKey, "Keep"));

    // Root 2 with TRUE removes the local-machine key with all its subkeys, while the same key in
    // the current user is left alone.
    actions.run("Delete Registry", {"2", appKey, "", "TRUE"});
    EXPECT_FALSE(registry::keyExists(registry::Hive::LocalMachine, appKey));
    EXPECT_TRUE(registry::keyExists(registry::Hive::CurrentUser, std::string(appKey) + "\\Sub\\Deeper"));

    // Classes root is the machine's SOFTWARE\Classes.
    actions.run("Delete Registry", {"0", ".corvanta", "", "-1"});
    // The fourth parameter -1 counts as TRUE, so the whole key under the classes root goes.
    EXPECT_FALSE(registry::keyExists(registry::Hive::LocalMachine, "SOFTWARE\\Classes\\.corvanta"));

    // Root codes outside 0-4 and texts that are no number mean the current user.
    actions.run("Delete Registry", {"7", appKey, "Keep", "FALSE"});
    EXPECT_FALSE(registry::readValue(registry::Hive::CurrentUser, appKey, "Keep"));
    // The current-user key still held Sub\Deeper here, so deleting it takes its subkeys along.
    actions.run("Delete Registry", {"HKLM", appKey, "", "TRUE"});
    EXPECT_FALSE(registry::keyExists(registry::Hive::CurrentUser, appKey));
}

TEST_F(ImmediateActions, DeleteRegistryPassesOverWhatGoesWrong) {
    // Every attempt below must leave the run going; the checks after the loop show that none of
    // them changed anything.
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    const std::vector<std::vector<std::string>> attempts = {
        {"1", "Software\\No Such Key", "Value", "FALSE"},  // the key is not created
        {"1", "Software\\No Such Key", "", "TRUE"},
        {"1", appKey, "No Such Value", "FALSE"},
        {"2", appKey, "", "TRUE"},  // the machine store is read-only now
        {"1", "", "", "TRUE"},      // a whole hive is never deleted
        {"1", appKey},              // parameters missing
    };
    for (const auto& parameters : attempts) EXPECT_NO_FATAL_FAILURE(actions.run("Delete Registry", parameters));
    EXPECT_FALSE(registry::keyExists(registry::Hive::CurrentUser, "Software\\No Such Key"));
    // The local-machine key survives because its store was made read-only above.
    EXPECT_TRUE(registry::keyExists(registry::Hive::LocalMachine, std::string(appKey) + "\\Sub"));
    // Keep survives both the empty key name and the attempt with too few parameters.
    EXPECT_TRUE(registry::readValue(registry::Hive::CurrentUser, appKey, "Keep"));
}

TEST_F(ImmediateActions, GenerateNativeImagesRunsTheGeneratorWhenThereIsOne) {
    ScriptBuilder script;
    script.add("Set Variable", {"APP", "C:\\opt\\My App"});
    script.add("Generate Native Images", {"$APP$\\app.dll"});
    script.add("Set Variable", {"AFTER", "reached"});

    // Without a generator (there is none outside Windows) the script goes on.
    const auto withoutGenerator = script.run(sandbox);
    ASSERT_EQ(withoutGenerator.result.outcome, script::RunOutcome::Completed) << withoutGenerator.result.message;
    EXPECT_EQ(withoutGenerator.variables.get("AFTER"), "reached");

    // A generator is waited for and gets the assembly as one argument; its exit code is not used.
    const std::string generator = platform::nativePathOrThrow(platform::specialFolder(platform::folder::windows)) +
                                  "Microsoft.NET/Framework/v1.1.4322/ngen.exe";
    // The stub sleeps first, so its arguments file exists afterwards only if the action waited. It
    // writes each argument followed by | and exits with 3.
    sandbox.writeFile(generator, "#!/bin/sh\nsleep 0.2\nprintf '%s|' \"$@\" > \"$0.arguments\"\nexit 3\n");
    // Owner read, write and execute, so the stub can be started.
    std::filesystem::permissions(generator, std::filesystem::perms::owner_all);
    const auto withGenerator = script.run(sandbox);
    ASSERT_EQ(withGenerator.result.outcome, script::RunOutcome::Completed) << withGenerator.result.message;
    // A single | shows that the substituted path, space included, arrived as one argument.
    EXPECT_EQ(platform::readFile(platform::toWindowsPath(generator + ".arguments")), "C:\\opt\\My App\\app.dll|");
}

}  // namespace
