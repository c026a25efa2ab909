#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/sandbox.h"
#include "tests/support/script_builder.h"

// A sandbox whose work folder can hold plug-in libraries, with every message box recorded instead
// of shown.
class PluginFixture : public ::testing::Test {
protected:
    // Copies a library (native path) into the work folder the script builder uses, as `name`.
    void putInWorkFolder(const std::string& library, const std::string& name) const;
    // Native path of the work folder.
    std::string workFolder() const;

    // Runs the script with the plug-in host as the executor's runPlugin hook.
    testsupport::ScriptBuilder::Run run(const testsupport::ScriptBuilder& script, bool silent = true) const;

    testsupport::Sandbox sandbox;
    MessageBoxRecorder recorder;
    std::vector<MessageBoxRecorder::Box>& boxes = recorder.boxes;
};

// A script of "Set Variable KEEP 1", the plug-in command (action "Plug", parameter text, libraries)
// and "Set Variable AFTER done".
testsupport::ScriptBuilder pluginScript(const std::string& parameterText,
                                        const std::string& libraries = "TestDesigner.dll\\TestRunner.dll");
