#pragma once
#include <string>
#include <vector>

#include "script/executor/action_table.h"
#include "script/executor/command_plan.h"
#include "script/executor/control_flow.h"
#include "script/executor/executor.h"
#include "script/executor/executor_hooks.h"
#include "script/executor/label_table.h"

namespace script {

// The walk over the prepared script: chooses each command, dispatches it and turns any error into
// the runtime error report.
class ScriptWalk {
public:
    ScriptWalk(Session& session, const ActionTable& actions, const ExecutorHooks& hooks, VariableStore& variables,
               ExecutorState& state, const LabelTable& labels);

    RunResult run();

private:
    void refreshUninstallLink();
    void dispatch(std::size_t index);
    void refreshProgress();
    void runPlugin(ActionContext& command);
    void goToLabel(const ActionContext& command);
    void displayDialog(ActionContext& command, const ActionHandler* handler);

    Session& session_;
    const ExecutorHooks& hooks_;
    VariableStore& variables_;
    ExecutorState& state_;
    const LabelTable& labels_;
    const std::vector<PlannedCommand> plan_;
    ControlFlow flow_;
    // The application data folder in its per-user and all-users forms; they do not change during a run.
    const std::string perUserAppData_;
    const std::string allUsersAppData_;
    const bool ntFamily_;
};

}  // namespace script
