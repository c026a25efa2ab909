/*
 * Tests how a runtime error ends a run: the outcome, the 1-based command position, the message,
 * the box caught by the recorder, and a single release of dialogs. runShown forces a non-silent
 * run and counts releaseDialogs calls in released; expectReport checks all of these together for
 * one expected line and text.
 */
#include <gtest/gtest.h>

#include "script/executor/script_error.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/script_builder.h"

namespace {

using testsupport::ScriptBuilder;

class RuntimeError : public ::testing::Test {
protected:
    // Runs without silent mode so that the report is shown (and caught by the recorder).
    ScriptBuilder::Run runShown(const ScriptBuilder& script, ScriptBuilder::Options options = {}) {
        options.silent = false;
        options.hooks.releaseDialogs = [this] { ++released; };
        return script.run(sandbox, options);
    }

    void expectReport(const ScriptBuilder::Run& run, int line, const std::string& text) {
        EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError);
        EXPECT_EQ(run.result.commandPosition, line);
        EXPECT_EQ(run.result.message, text);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Runtime error in setup script:\r\rLine " + std::to_string(line) + ": " + text);
        EXPECT_EQ(released, 1);
    }

    testsupport::Sandbox sandbox;
    MessageBoxRecorder boxes;
    int released = 0;
};

TEST_F(RuntimeError, LineCountsEveryCommandIncludingSwitchedOffOnes) {
    ScriptBuilder script;
    for (int i = 0; i < 36; ++i) {
        if (i % 3 == 0) script.addSwitchedOff("Set Variable", {"", "never run"});
        else if (i % 3 == 1) script.add("Comment", {"filler"});
        else script.add("Set Variable", {"FILLER", "x"});
    }
    script.add("Set Variable", {"", "fails"});
    script.add("Set Variable", {"AFTER", "not reached"});
    const auto run = runShown(script);
    expectReport(run, 37, "Attempting to set value of undefined variable ");
    EXPECT_FALSE(run.variables.isDefined("AFTER"));
}

TEST_F(RuntimeError, UndefinedVariableReadByAConditionIsMessage9) {
    ScriptBuilder script;
    script.add("GoTo Label", {"check"});
    script.add("Set Variable", {"LATER", "1"});
    script.add("Label", {"check"});
    script.add("If", {"LATER", "0", "1", "FALSE"});
    script.add("End");
    expectReport(runShown(script), 4, "Attempting to get value of undefined variable LATER");
}

TEST_F(RuntimeError, ErrorsOfActionsAreReportedWithTheirText) {
    ScriptBuilder script;
    script.add("Comment", {"one"});
    script.add("Fail");
    ScriptBuilder::Options options;
    // Any exception an action handler throws becomes the report, with its what() text as the
    // message.
    options.extraHandlers = {{"Fail", [](script::ActionContext&) { throw std::runtime_error("disk on fire"); }}};
    expectReport(runShown(script, options), 2, "disk on fire");
}

TEST_F(RuntimeError, ParameterPastTheEndOfTheListEndsTheRun) {
    ScriptBuilder script;
    script.add("Set Variable", {"X"});  // the last block lacks the value line
    const auto run = runShown(script);
    EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError);
    EXPECT_EQ(run.result.commandPosition, 1);
    EXPECT_NE(run.result.message.find("past the end"), std::string::npos) << run.result.message;
}

// Dropping the last entry of one parallel list leaves the second command without it. The run fails
// at position 2 with a message naming that list, after the first command has run. The counters are
// reset for each case.
TEST_F(RuntimeError, MissingEntriesOfTheParallelListsNameTheList) {
    struct Case {
        const char* list;
        void (*damage)(script::SetupDatabase&);
    };
    const std::vector<Case> cases = {
        {"identifier", [](script::SetupDatabase& d) { d.script.identifiers.pop_back(); }},
        {"flag", [](script::SetupDatabase& d) { d.script.flags.pop_back(); }},
        {"command media", [](script::SetupDatabase& d) { d.script.commandMedia.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        boxes.boxes.clear();
        released = 0;
        ScriptBuilder script;
        script.add("Set Variable", {"FIRST", "ran"});
        script.add("Comment", {"damaged"});
        ScriptBuilder::Options options;
        options.editDatabase = c.damage;
        const auto run = runShown(script, options);
        EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError);
        EXPECT_EQ(run.result.commandPosition, 2);
        EXPECT_NE(run.result.message.find(std::string("The ") + c.list + " list"), std::string::npos) << run.result.message;
        EXPECT_EQ(run.variables.get("FIRST"), "ran");
    }
}

// A command with no parameter block reads every parameter as empty text, without raising an error
// or showing a box.
TEST_F(RuntimeError, CommandWithoutParameterBlockReadsEmptyParameters) {
    ScriptBuilder script;
    script.add("Probe");
    ScriptBuilder::Options options;
    options.extraHandlers = {{"Probe", [](script::ActionContext& c) {
                                  c.variables().define("PROBE", "[" + c.text(1) + "][" + c.text(6) + "]");
                              }}};
    const auto run = runShown(script, options);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("PROBE"), "[][]");
    EXPECT_TRUE(boxes.boxes.empty());
}

// Without runShown the run stays silent: the result still carries the error and its position, but
// no box is recorded.
TEST_F(RuntimeError, SilentRunReportsWithoutMessageBox) {
    ScriptBuilder script;
    script.add("Set Variable", {"", "fails"});
    const auto run = script.run(sandbox);
    EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError);
    EXPECT_EQ(run.result.commandPosition, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
