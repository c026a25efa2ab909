#pragma once
#include "script/executor/executor_hooks.h"
#include "script/executor/executor_state.h"
#include "script/executor/session.h"
#include "script/executor/variable_store.h"

namespace script {

// Whether the work folder holds the installer package or, in its place, the patch (.msp).
bool installerPackagePresent(const Session& session);

// The preparation of a run after the script compiled: clears the store and the component model,
// defines the predefined variables, restores maintenance and patch state, applies the command-line
// assignments, removes a pending resume entry and registers every deferred change as inactive.
void prepareRun(Session& session, ExecutorState& state, const ExecutorHooks& hooks, VariableStore& variables);

}  // namespace script
