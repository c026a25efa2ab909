// The plug-in run through the executor: recognition, the library in the work folder, the result
// taking over the store, the guarded failures, the missing-library message, progress and cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "script/executor/progress_state.h"
#include "script/executor/wait_step.h"
#include "tests/pluginhost/plugin_fixture.h"

namespace {

using testsupport::ScriptBuilder;

constexpr const char* missingLibraryText =
    "Unable to load plug-in library. Please rebuild your project and make sure all required plug-ins are "
    "installed.\r\rAction skipped";

class PluginRunTest : public PluginFixture {
protected:
    PluginRunTest() { putInWorkFolder(TEST_RUNNER_LIBRARY, "TestRunner.dll"); }
};

TEST_F(PluginRunTest, PluginActionNamesIgnoreLetterCaseAlsoOverBuiltInNames) {
    struct Case {
        const char* listed;
        const char* command;
    };
    for (const Case& c : {Case{"Plug", "plug"}, Case{"Plug", "PLUG"}, Case{"set variable", "Set Variable"}}) {
        ScriptBuilder script;
        script.pluginActions = {c.listed};
        script.add(c.command, {"hello", "TestDesigner.dll\\TestRunner.dll"});
        const auto run = this->run(script);
        ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
        EXPECT_EQ(run.variables.get("PARAMETERS"), "hello") << c.command;
    }
}

TEST_F(PluginRunTest, LibraryNamedWithoutBackslashIsTakenWhole) {
    const auto run = this->run(pluginScript("whole name", "TestRunner.dll"));
    EXPECT_EQ(run.variables.get("PARAMETERS"), "whole name");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PluginRunTest, TheStoreAndTheParameterTextReachThePluginUnchanged) {
    const auto run = this->run(pluginScript("$KEEP$ is not substituted"));
    EXPECT_EQ(run.variables.get("PARAMETERS"), "$KEEP$ is not substituted");
    EXPECT_EQ(run.variables.get("KEEP"), "1");
    EXPECT_EQ(run.variables.get("TITLE"), "Test Product");
    EXPECT_EQ(run.variables.get("AFTER"), "done");

    const auto state = this->run(pluginScript("call-state"));
    EXPECT_EQ(state.variables.get("STATE"), "window 0 reserved 0");
}

TEST_F(PluginRunTest, AnEmptyResultEmptiesTheStore) {
    for (const char* behaviour : {"zero", "length-then-nothing"}) {
        const auto run = this->run(pluginScript(behaviour));
        EXPECT_FALSE(run.variables.isDefined("KEEP")) << behaviour;
        EXPECT_FALSE(run.variables.isDefined("TITLE")) << behaviour;
        EXPECT_EQ(run.variables.get("AFTER"), "done") << behaviour;
    }
}

TEST_F(PluginRunTest, CallsThatGiveNoResultLeaveTheStoreAsItWas) {
    putInWorkFolder(TEST_NO_EXPORT_LIBRARY, "NoExport.dll");
    sandbox.writeFile(workFolder() + "/Broken.dll", "this is no library");
    struct Case {
        const char* parameters;
        const char* libraries;
    };
    for (const Case& c : {Case{"minus-one", "TestRunner.dll"}, Case{"bad-length", "TestRunner.dll"},
                          Case{"throw-first", "TestRunner.dll"}, Case{"x", "Designer.dll\\NoExport.dll"},
                          Case{"x", "Designer.dll\\Broken.dll"}}) {
        const auto run = this->run(pluginScript(c.parameters, c.libraries));
        ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << c.parameters << " " << run.result.message;
        EXPECT_EQ(run.variables.get("KEEP"), "1") << c.parameters << " " << c.libraries;
        EXPECT_EQ(run.variables.get("TITLE"), "Test Product") << c.parameters;
        EXPECT_FALSE(run.variables.isDefined("PARAMETERS")) << c.libraries;
        EXPECT_EQ(run.variables.get("AFTER"), "done");
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(PluginRunTest, AnErrorInTheSecondCallTakesTheBufferAsItStands) {
    const auto run = this->run(pluginScript("throw-second"));
    EXPECT_EQ(run.variables.get("A"), "B");
    EXPECT_FALSE(run.variables.isDefined("KEEP"));
}

TEST_F(PluginRunTest, EveryRunLoadsTheLibraryAgain) {
    ScriptBuilder script;
    script.pluginActions = {"Plug"};
    script.add("Plug", {"count-calls", "TestRunner.dll"});
    script.add("Set Variable", {"FIRST", "$CALLS$"});
    script.add("Plug", {"count-calls", "TestRunner.dll"});
    const auto run = this->run(script);
    EXPECT_EQ(run.variables.get("FIRST"), "1");
    EXPECT_EQ(run.variables.get("CALLS"), "1");
}

TEST_F(PluginRunTest, AMissingLibraryShowsTheMessageEvenWhenSilentAndIsSkipped) {
    // The last one would leave the work folder: a library name is a plain file name.
    for (const char* libraries : {"Designer.dll\\Missing.dll", "Designer.dll\\", "Designer.dll\\sub/TestRunner.dll"}) {
        boxes.clear();
        const auto run = this->run(pluginScript("x", libraries));
        ASSERT_EQ(boxes.size(), 1u) << libraries;
        EXPECT_EQ(boxes[0].text, missingLibraryText);
        EXPECT_EQ(boxes[0].caption, "Corvanta");
        EXPECT_EQ(boxes[0].flags, platform::mb::ok | platform::mb::iconError);
        EXPECT_EQ(boxes[0].owner, 0u);
        EXPECT_EQ(run.variables.get("KEEP"), "1");
        EXPECT_FALSE(run.variables.isDefined("PARAMETERS"));
        EXPECT_EQ(run.variables.get("AFTER"), "done");
    }
}

TEST_F(PluginRunTest, TheDeliveredEvalRunnerRunsAsAPluginAction) {
    putInWorkFolder(EVAL_RUNNER_LIBRARY, "EvalRunner.dll");
    ScriptBuilder script;
    script.pluginActions = {"Eval"};
    script.add("Set Variable", {"a", "x"});
    script.add("Eval", {"$A$=\"x\" and \"10\"<\"9\"^|^result", "EvalDesigner.dll\\EvalRunner.dll"});
    const auto run = this->run(script);
    EXPECT_EQ(run.variables.get("RESULT"), "TRUE");
    EXPECT_EQ(run.variables.get("a"), "x");
}

// A GUI's event queue for a run that is not silent: each step waits a moment and looks at what
// the page that is up would show; once the plug-in's progress is there, the user cancels.
class CancellingPump : public script::EventPump {
public:
    void processOneEvent() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (script::liveProgress()) sawLiveProgress = true;
        const script::ProgressState progress = script::progressState();
        if (progress.text == "half way" || progress.text == "still going") {
            sawPluginProgress = progress.position >= 40 && progress.maximum == 100;
            script::setCancelRequested(true);
        }
    }
    void wake() override {}

    bool sawLiveProgress = false;
    bool sawPluginProgress = false;
};

TEST_F(PluginRunTest, ProgressReachesThePageAndACancelRequestReachesThePlugin) {
    CancellingPump pump;
    script::installEventPump(&pump);
    const auto run = this->run(pluginScript("cancel"), false);
    script::installEventPump(nullptr);
    script::setCancelRequested(false);

    EXPECT_EQ(run.variables.get("CANCELLED"), "TRUE");
    EXPECT_TRUE(pump.sawLiveProgress);
    EXPECT_TRUE(pump.sawPluginProgress);
    EXPECT_FALSE(script::liveProgress());
}

}  // namespace
