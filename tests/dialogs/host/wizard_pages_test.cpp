// Wizard pages run by real scripts: Display Dialog and Hide Dialog with the registry of a GUI run.
#include <QListWidget>
#include <QProgressBar>

#include "dialogs/actions/dialog_actions.h"
#include "platform/message_box.h"
#include "script/executor/progress_state.h"
#include "tests/dialogs/host/page_fixture.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/script_builder.h"

namespace {

using testsupport::PageRobot;
using testsupport::ScriptBuilder;

// Builds a page form whose class is T plus the name, with a caption that uses $TITLE$ and the
// buttons Back (Tag 2), Next (Tag 1) and Cancel (Tag 3). Passing withBack false leaves out Back.
std::string pageForm(const std::string& name, bool withBack = true) {
    std::string form = "object " + name + ": T" + name + "\n  Caption = '" + name + " of $TITLE$'\n";
    if (withBack) form += "  object Back: TButton\n    Caption = 'Back'\n    Tag = 2\n  end\n";
    return form +
           "  object Next: TButton\n    Caption = 'Next'\n    Tag = 1\n  end\n"
           "  object Cancel: TButton\n    Caption = 'Cancel'\n    Tag = 3\n  end\n"
           "end\n";
}

// Fixture that runs scripts against its own registry, so Display Dialog and Hide Dialog show the
// pages the test loaded.
class WizardPages : public testsupport::PageFixture {
protected:
    // Runs the script with the dialog actions of this registry, not silent.
    ScriptBuilder::Run run(const ScriptBuilder& script, script::ExecutorHooks hooks = {}) {
        // A fresh table is filled only to take the two dialog handlers bound to this registry.
        // find is dereferenced directly, so registerDialogActions must register both names.
        script::ActionTable table;
        dialogs::registerDialogActions(table, &registry);
        ScriptBuilder::Options options;
        // Silent is off so the pages come up and the robot can answer them.
        options.silent = false;
        options.hooks = std::move(hooks);
        options.extraHandlers = {{"Display Dialog", *table.find("Display Dialog")},
                                 {"Hide Dialog", *table.find("Hide Dialog")}};
        return script.run(sandbox, options);
    }

    // A Wizard Loop over the pages A, B and C (commands 1 to 3), then WIZARD copied into AFTER.
    ScriptBuilder loopOverThreePages() {
        for (const char* name : {"A", "B", "C"}) writeForm(name, pageForm(name));
        ScriptBuilder script;
        script.add("Wizard Loop");
        for (const char* name : {"A", "B", "C"}) script.add("Display Dialog", {name, "WIZARD", "TRUE", "", "TRUE", ""});
        script.add("End");
        script.add("Set Variable", {"AFTER", "$WIZARD$"});
        // Pages are loaded under keys "1" to "3", the command positions of the three Display
        // Dialogs. The key's digit picks the letter: '1' gives 'A' + 0, '2' gives B and '3' gives
        // C.
        for (const char* key : {"1", "2", "3"}) load(key, std::string(1, static_cast<char>('A' + (key[0] - '1'))));
        return script;
    }
};

// The clicks are queued before the run and answer the pages in turn. Tag 1 is Next and Tag 2 is
// Back, so the order is A, B, C, back to B, then C, and the last Next ends the loop with WIZARD as
// NEXT.
TEST_F(WizardPages, NextNextBackNextNextWalksThePagesInThatOrder) {
    const ScriptBuilder script = loopOverThreePages();
    PageRobot robot(registry);
    for (int tag : {1, 1, 2, 1, 1}) robot.clickTag(tag);

    const auto result = run(script);

    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(robot.captions(), (std::vector<std::string>{"A of Test Product", "B of Test Product", "C of Test Product",
                                                          "B of Test Product", "C of Test Product"}));
    EXPECT_EQ(result.variables.get("AFTER"), "NEXT");
    EXPECT_TRUE(robot.idle());
    // The last modal page stays up until the next page replaces it.
    EXPECT_TRUE(registry.page("3")->isVisible());
}

// Next on A, then Cancel (Tag 3) on B. The presenter records the question and answers yes, which
// ends the loop with WIZARD as CANCEL, sets the cancel request and leaves B's Cancel button
// disabled.
TEST_F(WizardPages, CancelConfirmedLeavesTheLoopAndSetsTheCancelRequest) {
    const ScriptBuilder script = loopOverThreePages();
    std::vector<std::string> asked;
    // The presenter checks that the box asks Yes/No with a question icon and No as the default
    // button.
    platform::setMessageBoxPresenter([&asked](unsigned long long, const std::string& text, const std::string& caption,
                                              unsigned flags) {
        asked.push_back(caption + ": " + text);
        EXPECT_EQ(flags, platform::mb::yesNo | platform::mb::iconQuestion | platform::mb::defaultButton2);
        return platform::answer::yes;
    });
    PageRobot robot(registry);
    robot.clickTag(1);
    robot.clickTag(3);

    const auto result = run(script);
    // The presenter is reset so later tests get the normal message box.
    platform::setMessageBoxPresenter({});

    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(asked, std::vector<std::string>{"Corvanta: Are you sure you want to cancel?"});
    EXPECT_EQ(result.variables.get("AFTER"), "CANCEL");
    EXPECT_TRUE(script::cancelRequested());
    EXPECT_FALSE(testsupport::control(*registry.page("2"), "Cancel").widget()->isEnabled());
}

// Answered no, the page keeps waiting. The then step checks that A is still up with Cancel enabled
// and no cancel request, and clicks Next itself; the two queued Next clicks then walk B and C.
TEST_F(WizardPages, CancelAnsweredNoKeepsThePageWaiting) {
    const ScriptBuilder script = loopOverThreePages();
    platform::setMessageBoxPresenter([](unsigned long long, const std::string&, const std::string&, unsigned) {
        return platform::answer::no;
    });
    PageRobot robot(registry);
    robot.clickTag(3);
    robot.then([](dialogs::TPoolTemplate& page) {
        // Still the first page, still waiting, its Cancel button usable.
        EXPECT_EQ(page.formControl().text(), "A of Test Product");
        EXPECT_TRUE(testsupport::control(page, "Cancel").widget()->isEnabled());
        EXPECT_FALSE(script::cancelRequested());
        testsupport::click(testsupport::control(page, "Next"));
    });
    robot.clickTag(1);
    robot.clickTag(1);

    const auto result = run(script);
    platform::setMessageBoxPresenter({});

    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(result.variables.get("AFTER"), "NEXT");
}

// A modeless progress page follows PROGRESS and PROGRESSTEXT as the script sets them, and Hide
// Dialog takes it away; the next page does not reset it.
TEST_F(WizardPages, ModelessProgressPageIsFedByTheScriptAndHiddenByHideDialog) {
    writeForm("Progress",
              "object Progress: TProgress\n"
              "  object Status: TStaticText\n    Tag = 1\n  end\n"
              "  object Bar: TProgressBar\n    Tag = 1\n  end\n"
              "end\n");
    writeForm("Finish", pageForm("Finish", false));
    ScriptBuilder script;
    // A third argument of FALSE shows Progress without waiting, so the script goes on setting
    // variables, and SHOWN receives NOTMODAL.
    script.add("Display Dialog", {"Progress", "SHOWN", "FALSE", "", "TRUE", ""});
    script.add("Set Variable", {"PROGRESSTEXT", "Copying files"});
    script.add("Set Variable", {"PROGRESS", "40"});
    script.add("Set Variable", {"SEEN", "x"});  // the refresh before this command shows the values above
    // WINDOWHANDLE is nonzero while the modeless page is up and "0" once Hide Dialog has run.
    script.add("Set Variable", {"HANDLE", "$WINDOWHANDLE$"});
    script.add("Hide Dialog");
    script.add("Set Variable", {"HANDLEAFTER", "$WINDOWHANDLE$"});
    script.add("Display Dialog", {"Finish", "", "TRUE", "", "TRUE", ""});
    load("0", "Progress");
    load("7", "Finish");

    std::vector<std::pair<std::string, int>> shown;
    script::ExecutorHooks hooks;
    // The hook works like a GUI run: it publishes the state, lets the registry refresh the
    // progress page, and records what page 0 then shows. -1 marks a Bar that is not a
    // QProgressBar.
    hooks.publishProgress = [this, &shown](const std::string& text, int value, int maximum) {
        script::setProgressState(text, value, maximum, 0);
        registry.refreshProgress();
        dialogs::TPoolTemplate* page = registry.page("0");
        const auto* bar = qobject_cast<QProgressBar*>(testsupport::control(*page, "Bar").widget());
        shown.emplace_back(testsupport::control(*page, "Status").text(), bar ? bar->value() : -1);
    };
    PageRobot robot(registry);
    // By the time Finish waits, Progress must already be hidden; clicking Next ends the script.
    robot.then([this](dialogs::TPoolTemplate& page) {
        EXPECT_FALSE(registry.page("0")->isVisible());
        testsupport::click(testsupport::control(page, "Next"));
    });

    const auto result = run(script, hooks);

    ASSERT_EQ(result.result.outcome, script::RunOutcome::Completed) << result.result.message;
    EXPECT_EQ(result.variables.get("SHOWN"), "NOTMODAL");
    EXPECT_NE(result.variables.get("HANDLE"), "0");
    EXPECT_EQ(result.variables.get("HANDLEAFTER"), "0");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), (std::pair<std::string, int>{"Copying files", 40}));
    // Status still reads "Copying files" after Finish was shown, so the next page did not reset
    // it.
    EXPECT_EQ(testsupport::control(*registry.page("0"), "Status").text(), "Copying files");
}

// An error in a control's handler (here the size of the component the user picks is not a number)
// does not go into Qt: it ends the script with the runtime error report of the waiting Display Dialog.
TEST_F(WizardPages, HandlerErrorEndsTheScriptWithTheReportOfTheWaitingPage) {
    writeForm("Features", "object Features: TFeatures\n"
                          "  object Checks: TCheckListBox\n    Tag = 1\n  end\n"
                          "  object Size: TStaticText\n    Tag = 3\n  end\n"
                          "  object Next: TButton\n    Tag = 1\n  end\n"
                          "end\n");
    ScriptBuilder script;
    // Program gets the size "12x", which is not a number, so the handler that shows the size of
    // the picked component in Size fails.
    script.componentSizes = {"Program", "12x"};
    script.add("Define Component", {"Program", "TRUE", "The program"});
    script.add("Display Dialog", {"Features", "", "TRUE", "", "TRUE", ""});
    script.add("Set Variable", {"AFTER", "reached"});
    load("1", "Features");
    PageRobot robot(registry);
    robot.then([](dialogs::TPoolTemplate& page) {
        auto* list = qobject_cast<QListWidget*>(testsupport::control(page, "Checks").widget());
        ASSERT_NE(list, nullptr);
        // The error stays inside the handler: nothing comes out of Qt's signal.
        EXPECT_NO_THROW(list->setCurrentRow(0));
    });
    MessageBoxRecorder boxes;

    const auto result = run(script);

    EXPECT_EQ(result.result.outcome, script::RunOutcome::RuntimeError);
    EXPECT_EQ(result.result.commandPosition, 2);
    EXPECT_NE(result.result.message.find("is not a number"), std::string::npos) << result.result.message;
    EXPECT_FALSE(result.variables.isDefined("AFTER"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Line 2: "), std::string::npos) << boxes.boxes[0].text;
}

}  // namespace
