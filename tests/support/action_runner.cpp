#include "tests/support/action_runner.h"

#include <gtest/gtest.h>

namespace testsupport {

void ActionRunner::run(const std::string& action, std::vector<std::string> parameters) {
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

}  // namespace testsupport
