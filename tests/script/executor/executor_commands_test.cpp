/*
 * Tests how the script executor runs single commands: each test builds a script with
 * ScriptBuilder, runs it in the fixture's sandbox, then checks the outcome, the final variable
 * table and the message boxes caught by the recorder. Handlers added through Options, such as the
 * Probe helper, read executor or session state during the run and copy it into a variable, so the
 * value can be checked after the run. Hooks in Options count or record the executor's calls to
 * release dialogs, publish progress, poll for cancellation and run plug-ins. Each test gets a
 * fresh sandbox and recorder.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/registry/registry.h"
#include "platform/system_info.h"
#include "script/executor/predefined_variables.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/script_builder.h"

namespace {

using testsupport::ScriptBuilder;

// A handler that copies what it reads into the variable PROBE.
std::pair<std::string, script::ActionHandler> probe(std::function<std::string(script::ActionContext&)> read) {
    // The handler is registered under the name "Probe", so a script triggers it with a "Probe"
    // command. Each call redefines PROBE, so after the run PROBE holds the value read by the last
    // Probe command.
    return {"Probe", [read = std::move(read)](script::ActionContext& command) {
                command.variables().define("PROBE", read(command));
            }};
}

class ExecutorCommands : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox;
    // Catches every box shown during the test instead of displaying it; tests read boxes.boxes for
    // text, caption, owner and flags.
    MessageBoxRecorder boxes;
};

// The name "first" becomes FIRST, and "$Second$" loses its dollars and becomes SECOND. "$first$"
// in a value still finds FIRST, so the third command sets FIRST to "one!". $NEWLINE$ expands to CR
// LF.
TEST_F(ExecutorCommands, SetVariableDefinesNewNamesUpperCasedAndSubstitutes) {
    ScriptBuilder script;
    script.add("Set Variable", {"first", "one"});
    script.add("Set Variable", {"$Second$", "$FIRST$ and two$NEWLINE$"});
    script.add("Set Variable", {"FIRST", "$first$!"});
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("FIRST"), "one!");
    EXPECT_EQ(run.variables.get("second"), "one and two\r\n");
    const auto entries = run.variables.entries();
    // New names are appended after the predefined ones in creation order, and assigning FIRST
    // again does not move its entry.
    EXPECT_EQ(entries[entries.size() - 2].name, "FIRST");
    EXPECT_EQ(entries.back().name, "SECOND");
}

// Assigning SILENT during the run decides whether the runtime-error box appears, whatever mode the
// run started in; the empty name makes the second command fail.
TEST_F(ExecutorCommands, SetVariableOfSilentSwitchesTheRuntimeMessageBoxes) {
    ScriptBuilder quieted;
    quieted.add("Set Variable", {"silent", "true"});
    quieted.add("Set Variable", {"", "no variable"});
    ScriptBuilder::Options loud;
    loud.silent = false;
    // The run starts loud, but the script turns silent first, so no box is recorded.
    const auto first = quieted.run(sandbox, loud);
    EXPECT_EQ(first.result.outcome, script::RunOutcome::RuntimeError);
    EXPECT_TRUE(boxes.boxes.empty());

    ScriptBuilder loudened;
    loudened.add("Set Variable", {"SILENT", "FALSE"});
    loudened.add("Set Variable", {"", "no variable"});
    const auto second = loudened.run(sandbox);  // started silent
    EXPECT_EQ(second.result.outcome, script::RunOutcome::RuntimeError);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The box text is the header, two CRs, then "Line" with the 1-based command position; it ends
    // in a space where the empty variable name goes.
    EXPECT_EQ(boxes.boxes[0].text,
              "Runtime error in setup script:\r\rLine 2: Attempting to set value of undefined variable ");
    EXPECT_EQ(boxes.boxes[0].caption, "Corvanta");
    EXPECT_EQ(boxes.boxes[0].owner, 0u);
    EXPECT_EQ(boxes.boxes[0].flags & platform::mb::iconMask, platform::mb::iconError);
}

// Assigning LOGGED replaces the log path given by /l on the command line. TEMPDIR is expanded in
// the value, so the session path becomes TEMPDIR + "install.log", and LOGGED reads back the same
// path.
TEST_F(ExecutorCommands, SetVariableOfLoggedChangesTheLogPath) {
    ScriptBuilder script;
    script.add("Set Variable", {"$LOGGED$", "$TEMPDIR$install.log"});
    script.add("Probe");
    ScriptBuilder::Options options;
    options.arguments = {"/l=C:\\first.log"};
    options.extraHandlers = {probe([](script::ActionContext& c) { return c.session().environment.logPath; })};
    const auto run = script.run(sandbox, options);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("PROBE"), run.variables.get("TEMPDIR") + "install.log");
    EXPECT_EQ(run.variables.get("LOGGED"), run.variables.get("PROBE"));
}

// Both endings sit inside an If whose condition holds, because BEFORE was just set to "ran". The
// walk stops there and counts as Completed, the command after End never runs, and releaseDialogs
// is called once.
TEST_F(ExecutorCommands, TerminateInstallAndActionsThatEndTheWalkStopNormally) {
    for (const std::string ending : {"Terminate Install", "Reboot Computer"}) {
        SCOPED_TRACE(ending);
        ScriptBuilder script;
        script.add("Set Variable", {"BEFORE", "ran"});
        script.add("If", {"BEFORE", "0", "ran", "FALSE"});
        script.add(ending);
        script.add("End");
        script.add("Set Variable", {"AFTER", "ran"});
        int released = 0;
        ScriptBuilder::Options options;
        options.hooks.releaseDialogs = [&released] { ++released; };
        // Replaces Reboot Computer with a handler that only sets endWalk, so both loop cases end
        // the walk the same way.
        options.extraHandlers = {{"Reboot Computer", [](script::ActionContext& c) { c.state().endWalk = true; }}};
        const auto run = script.run(sandbox, options);
        EXPECT_EQ(run.result.outcome, script::RunOutcome::Completed);
        EXPECT_EQ(run.variables.get("BEFORE"), "ran");
        EXPECT_FALSE(run.variables.isDefined("AFTER"));
        EXPECT_EQ(released, 1);
    }
}

// The archive path is the data folder under C:\dist, then the first parameter taken literally
// ("$1$" is kept), then ".7zip". The download address is the second parameter with variables
// substituted.
TEST_F(ExecutorCommands, WebMediaBlockFramesTheArchiveInTheDataFolder) {
    ScriptBuilder script;
    script.add("Set Variable", {"HOST", "media.example"});
    script.add("Web Media Block", {"", ""});
    script.add("Probe");
    // Captures the first block before the second Probe overwrites PROBE; with empty parameters the
    // archive name is just ".7zip" and the address is empty.
    script.add("Set Variable", {"EMPTY", "$PROBE$"});
    script.add("Web Media Block", {"disk$1$", "http://$HOST$/disk1.7z"});
    script.add("Probe");
    ScriptBuilder::Options options;
    options.extraHandlers = {probe([](script::ActionContext& c) {
        const auto& block = c.state().webMediaBlock;
        return block ? block->archivePath + "|" + block->downloadAddress : std::string("none");
    })};
    const auto run = script.run(sandbox, options);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("EMPTY"), "C:\\dist\\data\\.7zip|");
    EXPECT_EQ(run.variables.get("PROBE"), "C:\\dist\\data\\disk$1$.7zip|http://media.example/disk1.7z");
}

// "EVAL" matches the plug-in action "Eval" despite the case. With no runPlugin hook, the error box
// appears even in the default silent run, the command is skipped and the following commands still
// run.
TEST_F(ExecutorCommands, PluginActionWithoutHostIsSkippedWithTheMessageAlsoWhenSilent) {
    ScriptBuilder script;
    script.pluginActions = {"Eval"};
    script.add("Set Variable", {"BEFORE", "ran"});
    script.add("EVAL", {"1 + 1", "EvalDesigner.dll\\EvalRunner.dll"});
    script.add("Set Variable", {"AFTER", "ran"});
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Unable to load plug-in library. Please rebuild your project and make sure all required plug-ins are "
              "installed.\r\rAction skipped");
    EXPECT_EQ(boxes.boxes[0].caption, "Corvanta");
    EXPECT_EQ(boxes.boxes[0].flags & platform::mb::iconMask, platform::mb::iconError);
    EXPECT_EQ(run.variables.get("AFTER"), "ran");
    EXPECT_EQ(run.variables.entries().size(), 42u);  // the predefined ones, BEFORE and AFTER
}

// A plug-in name that equals a built-in one apart from case takes precedence: runPlugin receives
// command index 0, and the built-in Set Variable never runs, so X stays undefined.
TEST_F(ExecutorCommands, PluginNamesAreRecognisedFirstInAnyLetterCase) {
    ScriptBuilder script;
    script.pluginActions = {"set VARIABLE"};
    script.add("Set Variable", {"X", "built-in"});
    std::vector<std::size_t> pluginCommands;
    ScriptBuilder::Options options;
    options.hooks.runPlugin = [&pluginCommands](script::ActionContext& c) { pluginCommands.push_back(c.commandIndex()); };
    const auto run = script.run(sandbox, options);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(pluginCommands, std::vector<std::size_t>{0});
    EXPECT_FALSE(run.variables.isDefined("X"));
    EXPECT_TRUE(boxes.boxes.empty());
}

// ABORT is rewritten from the cancel hook before each command, overriding the script's own
// assignment. Calls 1 and 2 return false, so FIRST gets "FALSE". Call 3, before the third command,
// returns true, so SECOND gets "TRUE".
TEST_F(ExecutorCommands, AbortFollowsTheCancelRequestBeforeEveryCommand) {
    ScriptBuilder script;
    script.add("Set Variable", {"FIRST", "$ABORT$"});
    script.add("Set Variable", {"ABORT", "changed by the script"});
    script.add("Set Variable", {"SECOND", "$ABORT$"});
    int asked = 0;
    ScriptBuilder::Options options;
    options.hooks.cancelRequested = [&asked] { return ++asked > 2; };
    const auto run = script.run(sandbox, options);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("FIRST"), "FALSE");
    EXPECT_EQ(run.variables.get("SECOND"), "TRUE");
}

// The script's change to UNINSTALLLINK is overwritten before the next command. Without an
// installed product, the link is the application data folder (all-users when administrator) +
// revision code + "\setup.exe".
TEST_F(ExecutorCommands, UninstallLinkIsRecomputedBeforeEveryCommand) {
    ScriptBuilder script;
    script.add("Set Variable", {"UNINSTALLLINK", "changed"});
    script.add("Set Variable", {"COPY", "$UNINSTALLLINK$"});
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("COPY"),
              script::applicationDataFolder(platform::isAdministrator()) + script.revisionCode + "\\setup.exe");
}

// With mediaMode 3 and an uninstall entry present, UNINSTALLLINK is the quoted program path from
// UninstallString, stripped of its quotes and of the trailing "/remove".
TEST_F(ExecutorCommands, UninstallLinkOfAnInstalledProductComesFromItsUninstallEntry) {
    namespace registry = platform::registry;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    ScriptBuilder script;
    script.mediaMode = 3;
    script.add("Set Variable", {"COPY", "$UNINSTALLLINK$"});
    // The entry goes to the machine hive for administrators and to the user hive otherwise,
    // matching the hive the executor reads.
    const auto hive = platform::isAdministrator() ? registry::Hive::LocalMachine : registry::Hive::CurrentUser;
    registry::writeValue(hive, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Test Product", "UninstallString",
                         registry::Value::string("\"C:\\cache\\{OLD}\\setup.exe\" /remove"));
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("COPY"), "C:\\cache\\{OLD}\\setup.exe");
}

// Nothing is published before the page is up. Once modelessWindow is set, the current text is
// published with value 0 of maximum 100, and so is each later change. The unchanged Comment adds
// nothing, and "half" fails at command 7.
TEST_F(ExecutorCommands, ProgressIsPublishedWhileAModelessPageIsUp) {
    ScriptBuilder script;
    script.add("Set Variable", {"PROGRESSTEXT", "Before"});
    script.add("Show Page");
    script.add("Set Variable", {"PROGRESSTEXT", "Copying"});
    script.add("Set Variable", {"PROGRESS", "50"});
    script.add("Comment", {"unchanged progress is not published again"});
    script.add("Set Variable", {"PROGRESS", "half"});
    script.add("Comment", {"fails"});
    std::vector<std::string> published;
    ScriptBuilder::Options options;
    // Setting modelessWindow marks a modeless page as up from this command on.
    options.extraHandlers = {{"Show Page", [](script::ActionContext& c) { c.state().modelessWindow = 7; }}};
    options.hooks.publishProgress = [&published](const std::string& text, int value, int maximum) {
        published.push_back(text + " " + std::to_string(value) + "/" + std::to_string(maximum));
    };
    const auto run = script.run(sandbox, options);
    EXPECT_EQ(published, (std::vector<std::string>{"Before 0/100", "Copying 0/100", "Copying 50/100"}));
    EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError);
    EXPECT_EQ(run.result.commandPosition, 7);
    EXPECT_EQ(run.result.message, "'half' is not a valid integer value");
}

}  // namespace
