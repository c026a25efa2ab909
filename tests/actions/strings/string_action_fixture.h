#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "script/mscriptexec/action_table.h"
#include "script/mscriptexec/session.h"
#include "tests/support/sandbox.h"

// Runs single variable and string actions through the dispatch table in a sandbox, their
// parameters read by parameter lookup as the executor hands them over.
class StringActions : public ::testing::Test {
protected:
    StringActions() {
        script::registerStringActions(table_);
        session_.environment.tempFolder = platform::toWindowsPath(sandbox_.temp()) + "\\";
    }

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

    testsupport::Sandbox sandbox_;
    script::SetupDatabase database_;
    script::Session session_{database_, {}, {}, {}, {}, {}};
    script::ExecutorState state_;
    script::VariableStore variables_;
    script::ActionTable table_;
};
