#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"

// Runs single variable and string actions through the dispatch table in a sandbox.
class StringActions : public ::testing::Test, public testsupport::ActionRunner {
protected:
    StringActions() : ActionRunner(script::registerStringActions) {
        session_.environment.tempFolder = platform::toWindowsPath(sandbox_.temp()) + "\\";
    }

    testsupport::Sandbox sandbox_;
};
