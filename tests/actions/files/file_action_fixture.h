#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "script/actions/builtin_actions.h"
#include "script/mscriptexec/action_table.h"
#include "script/mscriptexec/session.h"
#include "tests/support/sandbox.h"

// Runs single file actions through the dispatch table, their parameters read by parameter lookup
// as the executor hands them over; the executor state lives as long as the runner.
class FileActionRunner {
public:
    FileActionRunner() { script::registerFileActions(table_); }

    void run(const std::string& action, std::vector<std::string> parameters) {
        const std::size_t index = database_.script.commandCount();
        const std::string identifier = "{CMD-" + std::to_string(index) + "}";
        database_.script.commandNames.push_back(action);
        database_.script.identifiers.push_back(identifier);
        database_.script.flags.emplace_back();
        database_.script.commandMedia.emplace_back();
        parameters.insert(parameters.begin(), identifier);
        database_.script.parameters.addList(parameters);

        const script::ActionHandler* handler = table_.find(action);
        ASSERT_NE(handler, nullptr) << action;
        script::ActionContext context(session_, state_, variables_, index);
        (*handler)(context);
    }

    std::string get(const std::string& name) const { return variables_.get(name); }

protected:
    script::SetupDatabase database_;
    script::Session session_{database_, {}, {}, {}, {}, {}};
    script::ExecutorState state_;
    script::VariableStore variables_;
    script::ActionTable table_;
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
