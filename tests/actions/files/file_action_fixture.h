#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"

// Runs single file actions through the dispatch table.
class FileActionRunner : public testsupport::ActionRunner {
public:
    FileActionRunner() : ActionRunner(script::registerFileActions) {}
};

// The runner in a sandbox, with files written below its drive C:.
class FileActions : public ::testing::Test, public FileActionRunner {
protected:
    // Writes a file below drive C: of the sandbox; returns its Windows path.
    std::string writeFile(const std::string& relativePath, const std::string& bytes) const {
        sandbox_.writeFile(sandbox_.root() + "/" + relativePath, bytes);
        return windowsPath(relativePath);
    }
    static std::string windowsPath(std::string relativePath) {
        for (char& c : relativePath)
            if (c == '/') c = '\\';
        return "C:\\" + relativePath;
    }
    std::string content(const std::string& windowsPath) const { return platform::readFile(windowsPath); }

    testsupport::Sandbox sandbox_;
};
