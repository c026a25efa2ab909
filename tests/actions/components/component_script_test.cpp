/*
 * Runs component actions inside whole scripts built with ScriptBuilder in a sandbox, then checks
 * the variables the run leaves behind. One test defines, changes and queries components. Another
 * saves a selection in one run and loads it into a second run with a different set of components.
 * The last checks that a failing save stops the run with a runtime error naming the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/sandbox.h"
#include "tests/support/script_builder.h"
#include "tests/support/test_files.h"

namespace {

using testsupport::ScriptBuilder;

TEST(ComponentScripts, ComponentsAreDefinedChangedAndQueried) {
    testsupport::Sandbox sandbox;
    ScriptBuilder script;
    script.add("Define Component", {"Program", "TRUE", "Main files"});
    script.add("Define Component", {"Help", "FALSE", "Manuals"});
    // Program again in lower case: only its description changes, so it stays TRUE.
    script.add("Define Component", {"program", "FALSE", "Main program files"});
    // The name matches without regard to case, and -1 counts as true.
    script.add("Set Component State", {"HELP", "-1"});
    script.add("Get Component State", {"Program", "PROGRAM_ON"});
    script.add("Get Component State", {"Help", "HELP_ON"});
    // The predefined component can be queried like any other and is selected.
    script.add("Get Component State", {"ZOLT-PREDEF-COMPONENT", "CORE_ON"});
    // An unknown component reads as FALSE.
    script.add("Get Component State", {"Missing", "MISSING_ON"});
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("PROGRAM_ON"), "TRUE");
    EXPECT_EQ(run.variables.get("HELP_ON"), "TRUE");
    EXPECT_EQ(run.variables.get("CORE_ON"), "TRUE");
    EXPECT_EQ(run.variables.get("MISSING_ON"), "FALSE");
}

TEST(ComponentScripts, ASelectionSavedInOneRunIsRestoredInTheNext) {
    testsupport::Sandbox sandbox;
    ScriptBuilder first;
    first.add("Define Component", {"Program", "TRUE", ""});
    first.add("Define Component", {"Help", "FALSE", ""});
    first.add("Define Component", {"Retired", "TRUE", ""});
    first.add("Set Variable", {"TARGETDIR", "C:\\Acme\\App\\"});
    first.add("Set Variable", {"ALLUSERS", "1"});
    first.add("Set Variable", {"STARTMENU", "Acme App"});
    first.add("Set Variable", {"CHOICE", "C:\\choice.dat"});
    first.add("Save Feature Selections", {"$CHOICE$"});
    ASSERT_EQ(first.run(sandbox).result.outcome, script::RunOutcome::Completed);
    // The file lists the predefined component first, then this run's three components, their
    // states, and then TARGETDIR, ALLUSERS and STARTMENU.
    EXPECT_EQ(testsupport::readNativeFile(sandbox.root() + "/choice.dat"),
              "ZOLT-PREDEF-COMPONENT\r\nProgram\r\nHelp\r\nRetired\r\n$\r\nTRUE\r\nTRUE\r\nFALSE\r\nTRUE\r\n$\r\n"
              "C:\\Acme\\App\\\r\n1\r\nAcme App\r\n");

    ScriptBuilder second;
    // The second run defines Help in other case and with the opposite states, adds New and drops
    // Retired.
    second.add("Define Component", {"help", "TRUE", ""});
    second.add("Define Component", {"Program", "FALSE", ""});
    second.add("Define Component", {"New", "TRUE", ""});
    // The missing file must change nothing, as BEFORE_LOAD shows.
    second.add("Load Feature Selections", {"C:\\missing.dat"});
    second.add("Get Component State", {"Program", "BEFORE_LOAD"});
    second.add("Load Feature Selections", {"C:\\choice.dat"});
    for (const char* name : {"Program", "Help", "New", "Retired"})
        second.add("Get Component State", {name, std::string(name) + "_ON"});
    const auto run = second.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("BEFORE_LOAD"), "FALSE");
    EXPECT_EQ(run.variables.get("PROGRAM_ON"), "TRUE");
    EXPECT_EQ(run.variables.get("HELP_ON"), "FALSE");
    // New was not in the file and keeps its defined TRUE.
    EXPECT_EQ(run.variables.get("NEW_ON"), "TRUE");
    EXPECT_EQ(run.variables.get("RETIRED_ON"), "FALSE");  // not a component of this run
    // The three values come back from the file although this run never set them.
    EXPECT_EQ(run.variables.get("TARGETDIR"), "C:\\Acme\\App\\");
    EXPECT_EQ(run.variables.get("ALLUSERS"), "1");
    EXPECT_EQ(run.variables.get("STARTMENU"), "Acme App");
}

TEST(ComponentScripts, SavingWhereNoFileCanBeWrittenIsARuntimeError) {
    testsupport::Sandbox sandbox;
    ScriptBuilder script;
    script.add("Set Variable", {"X", "1"});
    script.add("Save Feature Selections", {"C:\\no such folder\\choice.dat"});
    script.add("Set Variable", {"X", "2"});
    const auto run = script.run(sandbox);
    EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError);
    // Position 2 is the save, counting from 1 in the order the commands were added.
    EXPECT_EQ(run.result.commandPosition, 2);
    EXPECT_NE(run.result.message.find("C:\\no such folder\\choice.dat"), std::string::npos) << run.result.message;
    // X stays 1, so the command after the failing save never ran.
    EXPECT_EQ(run.variables.get("X"), "1");
}

}  // namespace
