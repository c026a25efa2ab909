/*
 * Runs whole scripts through ScriptBuilder in a fresh sandbox. It checks that string action
 * results land in variables that later commands read through $NAME$ substitution. It also checks
 * that a number parameter that is not an integer stops the run with a runtime error at that
 * command. Each run returns the outcome, the message, the failing command position and the final
 * variables.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/script_builder.h"

namespace {

using testsupport::ScriptBuilder;

TEST(StringActionScripts, ResultsFeedLaterCommands) {
    testsupport::Sandbox sandbox;
    ScriptBuilder script;
    script.add("Set Variable", {"SOURCE", "C:\\Program Files\\App\\setup.tar.gz"});
    script.add("Extract Path", {"SOURCE", "0"});
    script.add("Parse String", {"$SOURCE$", ".", "BASE", "EXTENSION", "0", "FALSE", "FALSE"});
    // Adding 1 to the largest 32-bit value wraps to -2147483648, which the next command divides by
    // -1. That quotient overflows, so QUOTIENT becomes the empty text and the run still completes.
    script.add("Mathematics", {"2147483647", "1", "0", "WRAPPED"});
    script.add("Mathematics", {"$WRAPPED$", "-1", "3", "QUOTIENT"});
    script.add("Get Folder Location", {"PROGRAMS", "20", "FALSE"});
    script.add("Get System Settings", {"NT", "18"});
    // The result can be named as $SCRATCH$ and is stored under SCRATCH. The file name must start
    // with TEMPDIR followed by kel.
    script.add("Get Temporary File", {"$SCRATCH$"});
    // An unset environment variable gives its %NAME% reference rather than the empty text.
    script.add("Get Environment", {"CORVANTA_UNSET_FOR_TEST", "$ENVIRONMENT$"});
    const auto run = script.run(sandbox);

    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("SOURCE"), "setup.tar.gz");
    EXPECT_EQ(run.variables.get("BASE"), "setup");
    EXPECT_EQ(run.variables.get("EXTENSION"), "tar.gz");
    EXPECT_EQ(run.variables.get("WRAPPED"), "-2147483648");
    EXPECT_EQ(run.variables.get("QUOTIENT"), "");
    EXPECT_EQ(run.variables.get("PROGRAMS"), "C:\\opt\\");
    EXPECT_EQ(run.variables.get("NT"), "TRUE");
    EXPECT_EQ(run.variables.get("SCRATCH").rfind(run.variables.get("TEMPDIR") + "kel", 0), 0u);
    EXPECT_EQ(run.variables.get("ENVIRONMENT"), "%CORVANTA_UNSET_FOR_TEST%");
}

TEST(StringActionScripts, NumberParameterThatIsNoIntegerEndsTheRun) {
    struct Case {
        const char* action;
        std::vector<std::string> parameters;
    };
    const Case cases[] = {
        {"Parse String", {"a,b", ",", "FIRST", "SECOND", "first", "FALSE", "FALSE"}},
        {"Extract Path", {"PATH", "first"}},
        {"Get Folder Location", {"FOLDER", "first", "FALSE"}},
        {"Get System Settings", {"SETTING", "first"}},
    };
    for (const Case& c : cases) {
        testsupport::Sandbox sandbox;
        ScriptBuilder script;
        script.add("Set Variable", {"PATH", "C:\\a.txt"});
        script.add(c.action, c.parameters);
        script.add("Set Variable", {"AFTER", "reached"});
        const auto run = script.run(sandbox);
        EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError) << c.action;
        // Positions count from 1, so 2 is the action under test, and the third command never runs.
        EXPECT_EQ(run.result.commandPosition, 2) << c.action;
        EXPECT_EQ(run.result.message, "'first' is not a valid integer value") << c.action;
        EXPECT_FALSE(run.variables.isDefined("AFTER")) << c.action;
    }
}

}  // namespace
