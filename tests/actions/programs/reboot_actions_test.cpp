#include <gtest/gtest.h>

#include <algorithm>

#include "platform/registry/registry.h"
#include "tests/support/sandbox.h"
#include "tests/support/script_builder.h"

namespace {

namespace reg = platform::registry;
using testsupport::ScriptBuilder;

constexpr const char* runKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";

class RebootActions : public ::testing::Test {
protected:
    // The action, then a command that must not run because the walk has ended.
    ScriptBuilder restartScript(const std::string& action, bool allUsers = false) {
        ScriptBuilder script;
        script.productCode = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
        script.add("Set Variable", {"ALLUSERS", allUsers ? "TRUE" : "FALSE"});
        script.add(action);
        script.add("Set Variable", {"AFTER", "ran"});
        return script;
    }

    static std::optional<std::string> resumeValue(reg::Hive hive) {
        const auto value = reg::readValue(hive, runKey, "12345678");
        return value ? std::optional<std::string>(value->asString()) : std::nullopt;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(RebootActions, RebootComputerAsksForTheRestartAndEndsTheWalk) {
    const auto run = restartScript("Reboot Computer").run(sandbox);
    EXPECT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_FALSE(run.variables.isDefined("AFTER"));
    EXPECT_EQ(sandbox.restartRequests(), 1);
    EXPECT_EQ(resumeValue(reg::Hive::CurrentUser), std::nullopt);
}

TEST_F(RebootActions, RebootComputerEndsTheWalkWhenTheRestartCommandFails) {
    sandbox.setEnv("CORVANTA_REBOOT_COMMAND", "exit 1");
    const auto run = restartScript("Reboot Computer").run(sandbox);
    EXPECT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_FALSE(run.variables.isDefined("AFTER"));
}

// The value is named by the product code of the database and names this program, or the
// self-extractor it was started from; ALLUSERS decides the root.
TEST_F(RebootActions, RebootAndResumeWritesTheRunValueThenRestarts) {
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    struct Case {
        std::string name;
        bool allUsers;
        std::vector<std::string> arguments;
        reg::Hive hive;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"current user", false, {}, reg::Hive::CurrentUser, "C:\\dist\\setup.exe"},
        {"all users", true, {}, reg::Hive::LocalMachine, "C:\\dist\\setup.exe"},
        {"self-extractor", false, {"/m=C:\\Some\\Setup.EXE"}, reg::Hive::CurrentUser, "c:\\some\\setup.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptBuilder script = restartScript("Reboot and Resume", c.allUsers);
        // A later change of the product code variable does not rename the value.
        script.add("Set Variable", {"PRODUCTCODE", "{ABCDEFAB-0000}"});
        std::rotate(script.commands().rbegin(), script.commands().rbegin() + 1, script.commands().rend());
        ScriptBuilder::Options options;
        options.arguments = c.arguments;
        const int restartsBefore = sandbox.restartRequests();

        const auto run = script.run(sandbox, options);

        EXPECT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
        EXPECT_FALSE(run.variables.isDefined("AFTER"));
        EXPECT_EQ(sandbox.restartRequests(), restartsBefore + 1);
        EXPECT_EQ(resumeValue(c.hive), c.data);
        const reg::Hive other = c.hive == reg::Hive::CurrentUser ? reg::Hive::LocalMachine : reg::Hive::CurrentUser;
        EXPECT_EQ(resumeValue(other), std::nullopt);
        reg::deleteValue(c.hive, runKey, "12345678");
    }
}

TEST_F(RebootActions, RebootAndResumeRestartsWhenTheValueCannotBeWritten) {
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    const auto run = restartScript("Reboot and Resume", true).run(sandbox);
    EXPECT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_FALSE(run.variables.isDefined("AFTER"));
    EXPECT_EQ(sandbox.restartRequests(), 1);
    EXPECT_EQ(resumeValue(reg::Hive::LocalMachine), std::nullopt);
}

}  // namespace
