#pragma once
#include <string>
#include <vector>

#include "script/executor/action_table.h"
#include "script/executor/session.h"

namespace testsupport {

// Runs single actions through a dispatch table, their parameters read by parameter lookup as the
// executor hands them over; database, session, executor state and variables live as long as the
// runner, so state kept between commands (an open text file) carries over.
class ActionRunner {
public:
    explicit ActionRunner(void (*registerFamily)(script::ActionTable&)) { registerFamily(table_); }

    // Appends the command to the database and runs its handler (a test failure when the action is
    // not registered).
    void run(const std::string& action, std::vector<std::string> parameters);

    std::string get(const std::string& name) const { return variables_.get(name); }

protected:
    script::SetupDatabase database_;
    script::Session session_{database_, {}, {}, {}, {}, {}};
    script::ExecutorState state_;
    script::VariableStore variables_;
    script::ActionTable table_;
};

}  // namespace testsupport
