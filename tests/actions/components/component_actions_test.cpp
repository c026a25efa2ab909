/*
 * Runs the component actions one at a time through the table the component registration fills,
 * against the process-wide model returned by script::components(). The fixture constructor defines
 * the three variables a selection file carries and resets that model with one size pair, so each
 * test starts from just the predefined component. The tests check how names, states and paths in
 * the parameters are read. They also check that loading a saved file restores both the states and
 * TARGETDIR.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/actions/builtin_actions.h"
#include "script/actions/components/component_model.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"

namespace {

// Runs single component actions through the dispatch table.
class ComponentActions : public ::testing::Test, public testsupport::ActionRunner {
protected:
    ComponentActions() : ActionRunner(script::registerComponentActions) {
        for (const char* name : {"TARGETDIR", "ALLUSERS", "STARTMENU"}) variables_.define(name, "");
        // The shared model outlives a single test, so it is reset here for each one.
        script::components().reset({"Program", "1000"});
    }


    testsupport::Sandbox sandbox_;
};

TEST_F(ComponentActions, DefineSetAndGetTakeNamesAndStatesAsWritten) {
    variables_.define("NAME", "Program");
    run("Define Component", {"Program", "-1", "Main $NAME$ files"});
    // The name parameter is not substituted, so this defines a second component literally named
    // $NAME$.
    run("Define Component", {"$NAME$", "TRUE", ""});
    run("Define Component", {"Help", "yes", "Manuals"});
    EXPECT_EQ(script::components().count(), 4u);  // "$NAME$" is a component name of its own
    EXPECT_EQ(script::components().description("program"), "Main $NAME$ files");
    EXPECT_FALSE(script::components().isSelected("Help"));  // "yes" is no true text

    run("Set Component State", {"help", "true"});
    // Neither $NAME$ nor its value is a true text, so Program turns FALSE.
    run("Set Component State", {"Program", "$NAME$"});
    run("Set Component State", {"Nowhere", "TRUE"});
    run("Get Component State", {"Help", "helpState"});
    run("Get Component State", {"PROGRAM", "programState"});
    run("Get Component State", {"Nowhere", "nowhereState"});
    EXPECT_EQ(variables_.get("HELPSTATE"), "TRUE");
    EXPECT_EQ(variables_.get("programstate"), "FALSE");
    EXPECT_EQ(variables_.get("NOWHERESTATE"), "FALSE");
    EXPECT_EQ(variables_.entries().back().name, "NOWHERESTATE");  // created upper-cased
    EXPECT_EQ(script::components().count(), 4u);
}

TEST_F(ComponentActions, GetWithoutResultVariableStoresNothing) {
    const std::size_t before = variables_.entries().size();
    // An empty result name makes the action store no variable at all.
    run("Get Component State", {"Program", ""});
    EXPECT_EQ(variables_.entries().size(), before);
}

TEST_F(ComponentActions, SaveAndLoadUseTheSubstitutedPath) {
    // Writing this file creates the cache folder, so the save below has a place to go.
    sandbox_.writeFile(sandbox_.root() + "/cache/other.dat", "");
    variables_.define("CACHE", "C:\\cache\\");
    variables_.set("TARGETDIR", "C:\\Acme\\");
    run("Define Component", {"Program", "TRUE", ""});
    run("Save Feature Selections", {"$CACHE$sel.dat"});

    run("Set Component State", {"Program", "FALSE"});
    variables_.set("TARGETDIR", "");
    // A missing selection file leaves the state as it was.
    run("Load Feature Selections", {"$CACHE$missing.dat"});
    EXPECT_FALSE(script::components().isSelected("Program"));
    run("Load Feature Selections", {"$CACHE$sel.dat"});
    EXPECT_TRUE(script::components().isSelected("Program"));
    // The load also brings back TARGETDIR, cleared above, from the saved file.
    EXPECT_EQ(variables_.get("TARGETDIR"), "C:\\Acme\\");
}

}  // namespace
