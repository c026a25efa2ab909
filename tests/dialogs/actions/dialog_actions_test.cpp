/*
 * Runs small scripts through ScriptBuilder with the "Display Dialog" and "Hide Dialog" handlers
 * bound to a RecordingPages double. Each test then checks the page calls it logged and the
 * variables the run left behind. Pages are keyed by their command's position in the script, so
 * "prepare 2" means the third command. The tests cover silent runs, condition-based skipping, the
 * reset after a modal page, the handle a modeless page publishes, Wizard Loop pages and the WIZARD
 * variable.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "dialogs/actions/dialog_actions.h"
#include "script/executor/progress_state.h"
#include "script/executor/script_error.h"
#include "tests/support/action_runner.h"
#include "tests/support/script_builder.h"

namespace {

using testsupport::ScriptBuilder;

// Values show() hands back for a modal page; the tests expect them stored as NEXT, BACK and CANCEL
// in the result variable.
constexpr long long next = 6;
constexpr long long back = 7;
constexpr long long cancel = 2;

// Wizard pages that record what the actions ask of them; modal pages answer from a queue (NEXT
// when it is empty), modeless pages return a fixed window handle.
struct RecordingPages : dialogs::DialogPages {
    // Every page call in order, one string each, compared whole against the expected sequence.
    std::vector<std::string> calls;
    std::deque<long long> answers;
    // One entry per show(), holding the cancel flag at that moment, so a test can see whether a
    // request was cleared before the page appeared.
    std::vector<bool> cancelRequestedAtShow;

    void reset(const std::string& key) override { calls.push_back("reset " + key); }
    void prepare(const std::string& key) override { calls.push_back("prepare " + key); }
    long long show(const std::string& key, bool modal) override {
        calls.push_back((modal ? "modal " : "modeless ") + key);
        cancelRequestedAtShow.push_back(script::cancelRequested());
        // A test reads this value back from WINDOWHANDLE while a modeless page is up.
        if (!modal) return 4242;
        if (answers.empty()) return next;
        const long long answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void hideCurrent() override { calls.push_back("hide"); }
    void freeAll() override { calls.push_back("free"); }
};

// Registers the dialog actions into a fresh table and hands its two dialog handlers to the
// builder; with pages null the actions get no pages object at all.
ScriptBuilder::Options dialogOptions(dialogs::DialogPages* pages, bool silent) {
    script::ActionTable table;
    dialogs::registerDialogActions(table, pages);
    ScriptBuilder::Options options;
    options.silent = silent;
    options.extraHandlers = {{"Display Dialog", *table.find("Display Dialog")},
                             {"Hide Dialog", *table.find("Hide Dialog")}};
    return options;
}

// Parameter block of "Display Dialog": name, result variable, modal, condition, (unused), skip value.
std::vector<std::string> dialog(const std::string& name, const std::string& result, bool modal,
                                const std::string& condition = "", const std::string& skipValue = "") {
    return {name, result, modal ? "TRUE" : "FALSE", condition, "TRUE", skipValue};
}

// Each case silences the run another way: no pages object, the silent option, or a SILENT variable
// set by the script. In every case the actions still write NEXT for modal pages, NOTMODAL for the
// modeless one and 0 for WINDOWHANDLE, without calling the pages.
TEST(DialogActions, SilentRunsShowNothingAndMoveOn) {
    struct Case {
        const char* what;
        bool withPages;
        bool silentRun;
        bool silencedByScript;
    };
    const std::vector<Case> cases = {
        {"no pages", false, true, false},
        {"silent run with pages", true, true, false},
        {"SILENT set by the script", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Sandbox sandbox;
        RecordingPages pages;
        ScriptBuilder script;
        if (c.silencedByScript) script.add("Set Variable", {"SILENT", "TRUE"});
        script.add("Display Dialog", dialog("Welcome", "MODAL", true));
        script.add("Display Dialog", dialog("Progress", "MODELESS", false));
        script.add("Wizard Loop");
        script.add("Display Dialog", dialog("Options", "LOOPED", false));
        script.add("End");
        script.add("Hide Dialog");
        const auto run = script.run(sandbox, dialogOptions(c.withPages ? &pages : nullptr, c.silentRun));
        ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
        EXPECT_EQ(run.variables.get("MODAL"), "NEXT");
        EXPECT_EQ(run.variables.get("MODELESS"), "NOTMODAL");
        EXPECT_EQ(run.variables.get("LOOPED"), "NEXT");
        EXPECT_EQ(run.variables.get("WINDOWHANDLE"), "0");
        EXPECT_TRUE(pages.calls.empty());
    }
}

// The condition names a variable with or without dollar signs and in any case, and its truth is
// compared with the skip value. With SHOWN = TRUE, "$SHOWN$" with TRUE skips, "-1" also matches
// TRUE, and "shown" with FALSE differs, so the page shows. HIDDEN holds "no", which counts as
// false and matches FALSE. An empty condition always shows the page.
TEST(DialogActions, ConditionVariableSkipsThePageWhenItsTruthEqualsTheSkipValue) {
    struct Case {
        std::string condition, skipValue;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"$SHOWN$", "TRUE", false},
        {"SHOWN", "-1", false},
        {"shown", "FALSE", true},
        {"$HIDDEN$", "FALSE", false},
        {"", "TRUE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition + " / " + c.skipValue);
        testsupport::Sandbox sandbox;
        RecordingPages pages;
        ScriptBuilder script;
        script.add("Set Variable", {"SHOWN", "TRUE"});
        script.add("Set Variable", {"HIDDEN", "no"});
        script.add("Display Dialog", dialog("Welcome", "RESULT", true, c.condition, c.skipValue));
        const auto run = script.run(sandbox, dialogOptions(&pages, false));
        ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
        // A skipped page never writes its result variable, so RESULT stays undefined.
        EXPECT_EQ(run.variables.isDefined("RESULT"), c.shown);
        const std::vector<std::string> expectedCalls = c.shown ? std::vector<std::string>{"prepare 2", "modal 2"}
                                                               : std::vector<std::string>{};
        EXPECT_EQ(pages.calls, expectedCalls);
    }
}

// The compiler already rejects scripts naming an unknown variable; the action checks again when it runs.
TEST(DialogActions, UndefinedConditionVariableIsAnError) {
    // Null pages make the run silent, yet the condition is still looked up, so the error is raised
    // before any silent shortcut.
    testsupport::ActionRunner runner([](script::ActionTable& table) { dialogs::registerDialogActions(table, nullptr); });
    try {
        runner.run("Display Dialog", dialog("Welcome", "RESULT", true, "$NOSUCHVARIABLE$", "TRUE"));
        ADD_FAILURE() << "no error";
    } catch (const script::ScriptError& error) {
        EXPECT_STREQ(error.what(), "Attempting to get value of undefined variable NOSUCHVARIABLE");
    }
}

// Welcome gets BACK, Licence gets CANCEL, and Finish falls back to NEXT once the queue is empty.
// The modeless Progress page is never reset, so Finish is prepared straight after it.
TEST(DialogActions, ModalPageIsResetBeforeTheNextPageIsPreparedButAModelessOneIsNot) {
    testsupport::Sandbox sandbox;
    RecordingPages pages;
    pages.answers = {back, cancel};
    ScriptBuilder script;
    script.add("Display Dialog", dialog("Welcome", "first", true));
    script.add("Display Dialog", dialog("Licence", "SECOND", true));
    script.add("Display Dialog", dialog("Progress", "THIRD", false));
    script.add("Set Variable", {"HANDLE", "$WINDOWHANDLE$"});
    script.add("Display Dialog", dialog("Finish", "FOURTH", true));
    // Set before the run; the first show must see it already cleared.
    script::setCancelRequested(true);
    const auto run = script.run(sandbox, dialogOptions(&pages, false));
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    // Command 3 is the Set Variable, so the pages are keyed 0, 1, 2 and 4.
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"prepare 0", "modal 0", "reset 0", "prepare 1", "modal 1", "reset 1",
                                                     "prepare 2", "modeless 2", "prepare 4", "modal 4"}));
    EXPECT_FALSE(pages.cancelRequestedAtShow.front());
    EXPECT_EQ(run.variables.get("FIRST"), "BACK");
    EXPECT_EQ(run.variables.get("SECOND"), "CANCEL");
    EXPECT_EQ(run.variables.get("THIRD"), "NOTMODAL");
    EXPECT_EQ(run.variables.get("HANDLE"), "4242");
    EXPECT_EQ(run.variables.get("FOURTH"), "NEXT");
    // The modal Finish page brings WINDOWHANDLE back to 0 after the modeless page had set it to
    // 4242.
    EXPECT_EQ(run.variables.get("WINDOWHANDLE"), "0");
    // The result variable was given as "first"; the run must hold it under FIRST.
    bool createdUpperCased = false;
    for (const auto& entry : run.variables.entries()) createdUpperCased |= entry.name == "FIRST";
    EXPECT_TRUE(createdUpperCased);
}

// Hide Dialog calls hideCurrent and zeroes WINDOWHANDLE. The later modal page is then prepared
// without any reset of the hidden one.
TEST(DialogActions, HideDialogTakesTheModelessPageDown) {
    testsupport::Sandbox sandbox;
    RecordingPages pages;
    ScriptBuilder script;
    script.add("Display Dialog", dialog("Progress", "", false));
    script.add("Set Variable", {"WHILE_UP", "$WINDOWHANDLE$"});
    script.add("Hide Dialog");
    script.add("Set Variable", {"AFTER_HIDE", "$WINDOWHANDLE$"});
    script.add("Display Dialog", dialog("Finish", "", true));
    const auto run = script.run(sandbox, dialogOptions(&pages, false));
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"prepare 0", "modeless 0", "hide", "prepare 4", "modal 4"}));
    EXPECT_EQ(run.variables.get("WHILE_UP"), "4242");
    EXPECT_EQ(run.variables.get("AFTER_HIDE"), "0");
}

// Inside Wizard Loop, even pages declared modeless are shown modal, and each is reset before the
// next one is prepared. NEXT moves forward, BACK goes one page back, and NEXT on the last page
// ends the loop, so the first case runs 2, 3, 4, 3, 4. CANCEL ends the loop at once.
TEST(DialogActions, WizardLoopPagesAreModalAndSteerTheLoop) {
    struct Case {
        const char* what;
        std::deque<long long> answers;
        std::vector<std::string> shown;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"NEXT, NEXT, BACK, NEXT, NEXT", {next, next, back, next, next}, {"2", "3", "4", "3", "4"}, "NEXT"},
        {"CANCEL on the second page", {next, cancel}, {"2", "3"}, "CANCEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Sandbox sandbox;
        RecordingPages pages;
        pages.answers = c.answers;
        ScriptBuilder script;
        // Preset so the final check shows that loop pages leave WINDOWHANDLE untouched.
        script.add("Set Variable", {"WINDOWHANDLE", "77"});
        script.add("Wizard Loop");
        script.add("Display Dialog", dialog("Welcome", "RESULT", false));
        script.add("Display Dialog", dialog("Options", "RESULT", false));
        script.add("Display Dialog", dialog("Ready", "RESULT", true));
        script.add("End");
        script.add("Set Variable", {"AFTER", "$RESULT$"});
        // WIZARD follows the pages too, although the commands name another result variable.
        script.add("Set Variable", {"WIZARDAFTER", "$WIZARD$"});
        const auto run = script.run(sandbox, dialogOptions(&pages, false));
        ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;

        std::vector<std::string> expectedCalls;
        // Every page after the first is preceded by a reset of the page shown before it.
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            if (i > 0) expectedCalls.push_back("reset " + c.shown[i - 1]);
            expectedCalls.push_back("prepare " + c.shown[i]);
            expectedCalls.push_back("modal " + c.shown[i]);
        }
        EXPECT_EQ(pages.calls, expectedCalls);
        EXPECT_EQ(run.variables.get("AFTER"), c.result);
        EXPECT_EQ(run.variables.get("WIZARDAFTER"), c.result);
        EXPECT_EQ(run.variables.get("WINDOWHANDLE"), "77");
    }
}

// The empty result name still lets the modal page record its answer. The queue answers CANCEL, so
// both the snapshot taken right after it and the final value must read CANCEL.
TEST(DialogActions, EveryModalDisplayLeavesItsResultInWizard) {
    testsupport::Sandbox sandbox;
    RecordingPages pages;
    pages.answers = {cancel};
    ScriptBuilder script;
    script.add("Display Dialog", dialog("Question", "", true));
    script.add("Set Variable", {"AFTERMODAL", "$WIZARD$"});
    // A modeless page and a skipped one leave it alone.
    script.add("Display Dialog", dialog("Progress", "", false));
    script.add("Set Variable", {"SKIP", "TRUE"});
    // The bare name SKIP holds TRUE, which equals the skip value, so this page is skipped.
    script.add("Display Dialog", dialog("Skipped", "", true, "SKIP", "TRUE"));
    const auto run = script.run(sandbox, dialogOptions(&pages, false));

    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("AFTERMODAL"), "CANCEL");
    EXPECT_EQ(run.variables.get("WIZARD"), "CANCEL");
}

}  // namespace
