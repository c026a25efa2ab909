/*
 * Tests Wizard Loop, which runs the Display Dialog commands up to its End forward or backward, as
 * the dialog results direct. ScriptedDialogs stands in for Display Dialog through extraHandlers:
 * it answers from a queue, records each shown dialog's first parameter and writes the answer to
 * dialogResult and WIZARD. threeDialogScript builds the shared script, and each test runs it in a
 * fresh Sandbox, then checks the shown sequence and the variables left behind.
 */
#include <gtest/gtest.h>

#include <deque>

#include "tests/support/script_builder.h"

namespace {

using testsupport::ScriptBuilder;

// A "Display Dialog" that answers from a queue, as a user clicking through the pages would, and
// writes the answer into WIZARD as the real dialogs do. An empty answer stands for a dialog whose
// display condition is false: not shown, no result.
struct ScriptedDialogs {
    std::deque<std::string> answers;
    std::vector<std::string> shown;

    script::ActionHandler handler() {
        return [this](script::ActionContext& command) {
            // Once the queue is empty every dialog answers NEXT, so each case's loop ends by
            // moving forward.
            const std::string answer = answers.empty() ? "NEXT" : answers.front();
            if (!answers.empty()) answers.pop_front();
            // An empty answer leaves WIZARD and dialogResult untouched, so the loop keeps its
            // previous direction.
            if (answer.empty()) return;
            shown.push_back(command.text(1));
            command.state().dialogResult = answer;
            command.variables().set("WIZARD", answer);
        };
    }
};

// Wizard Loop of dialogs A, B, C (with a comment and a switched-off dialog between them), then a
// check of WIZARD after the loop.
ScriptBuilder threeDialogScript() {
    ScriptBuilder script;
    script.add("Wizard Loop");
    script.add("Display Dialog", {"A", "RESULT", "", "", "", ""});
    script.add("Comment", {"between"});
    script.add("Display Dialog", {"B", "RESULT", "", "", "", ""});
    // A switched-off command never reaches the handler, so "Off" never appears in shown.
    script.addSwitchedOff("Display Dialog", {"Off", "RESULT", "", "", "", ""});
    script.add("Display Dialog", {"C", "RESULT", "", "", "", ""});
    script.add("End");
    // AFTER records WIZARD as it stands once the loop has ended.
    script.add("Set Variable", {"AFTER", "$WIZARD$"});
    return script;
}

TEST(WizardLoop, StepsThroughTheDialogsAsTheAnswersDirect) {
    struct Case {
        const char* what;
        std::deque<std::string> answers;
        std::vector<std::string> shown;
        std::string wizardAfter;
    };
    // Trace of the first case: NEXT on A and B reaches C, and BACK on C returns to B. The next two
    // NEXT answers go to C and then out of the loop. In the "unknown result" case, HELP on B keeps
    // the backward direction, so A is shown next.
    const std::vector<Case> cases = {
        {"NEXT, NEXT, BACK, NEXT, NEXT", {"NEXT", "NEXT", "BACK", "NEXT", "NEXT"}, {"A", "B", "C", "B", "C"}, "NEXT"},
        {"BACK on the first dialog leaves forward", {"BACK"}, {"A"}, "BACK"},
        {"CANCEL on the second dialog leaves forward", {"NEXT", "CANCEL"}, {"A", "B"}, "CANCEL"},
        {"a dialog not shown keeps the direction", {"NEXT", "", "NEXT"}, {"A", "C"}, "NEXT"},
        {"going back passes over a dialog not shown", {"NEXT", "NEXT", "BACK", "", "NEXT", "NEXT", "NEXT"},
         {"A", "B", "C", "A", "B", "C"}, "NEXT"},
        {"an unknown result keeps the direction", {"NEXT", "NEXT", "BACK", "HELP", "NEXT", "NEXT", "NEXT"},
         {"A", "B", "C", "B", "A", "B", "C"}, "NEXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Sandbox sandbox;
        ScriptedDialogs dialogs{c.answers, {}};
        ScriptBuilder::Options options;
        options.extraHandlers = {{"Display Dialog", dialogs.handler()}};
        const auto run = threeDialogScript().run(sandbox, options);
        ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
        EXPECT_EQ(dialogs.shown, c.shown);
        EXPECT_EQ(run.variables.get("AFTER"), c.wizardAfter);
    }
}

TEST(WizardLoop, CancelCanBeTestedAfterTheEnd) {
    testsupport::Sandbox sandbox;
    ScriptBuilder script = threeDialogScript();
    // The If tests WIZARD against CANCEL. Terminate Install inside it stops the script before
    // INSTALLED is set, yet the outcome is still Completed.
    script.add("If", {"WIZARD", "0", "CANCEL", "FALSE"});
    script.add("Terminate Install");
    script.add("End");
    script.add("Set Variable", {"INSTALLED", "TRUE"});
    ScriptedDialogs dialogs{{"NEXT", "NEXT", "CANCEL"}, {}};
    ScriptBuilder::Options options;
    options.extraHandlers = {{"Display Dialog", dialogs.handler()}};
    const auto run = script.run(sandbox, options);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(run.variables.isDefined("INSTALLED"));
}

TEST(WizardLoop, WithoutDialogHandlerRunsThroughOnce) {
    testsupport::Sandbox sandbox;
    ScriptBuilder script = threeDialogScript();
    script.add("Wizard Loop");
    script.add("End");
    script.add("Set Variable", {"DONE", "TRUE"});
    // Without extraHandlers the dialogs are handled by the default handler. The first loop passes
    // once and leaves WIZARD at NEXT, and the empty second loop also completes.
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("AFTER"), "NEXT");
    EXPECT_EQ(run.variables.get("DONE"), "TRUE");
}

}  // namespace
