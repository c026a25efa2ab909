#pragma once
#include <string>

#include "script/executor/action_table.h"
#include "script/executor/executor_hooks.h"
#include "script/executor/session.h"
#include "script/executor/variable_store.h"

namespace script {

enum class RunOutcome {
    CompileFailed,       // the script did not compile: nothing ran, nothing was shown
    NoInstallerPackage,  // neither the .msi nor the .msp is in the work folder: nothing ran
    Completed,           // the walk reached the end, or Terminate Install / a reboot action ended it
    RuntimeError,        // an error ended the walk: the runtime error report, or an action's own box, was shown
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Completed;
    int commandPosition = -1;  // compile error: 0-based position; runtime error: 1-based line
    std::string message;       // the compiler's message, or the runtime error's text
    // Completed: how the last installer run ended, as msiexec's exit code (0 when none ran).
    int installerExitCode = 0;
};

// Runs the setup script of the session: preparation, then the walk, then the end-of-run clean-up.
// Built-in actions come from the table; plug-in actions and other subsystems through the hooks.
// Errors while the script runs end in the runtime error report and RunOutcome::RuntimeError; an
// error before the walk (a parameter lookup past the end of the parameter list while compiling or
// preparing, an unreadable maintenance file) leaves as an exception for the launcher to report.
RunResult runScript(Session& session, const ActionTable& actions, const ExecutorHooks& hooks,
                    VariableStore& variables = script::variables());

}  // namespace script
