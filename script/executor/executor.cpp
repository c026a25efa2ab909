#include "script/executor/executor.h"

#include "script/executor/compiler.h"
#include "script/executor/label_table.h"
#include "script/executor/run_preparation.h"
#include "script/executor/script_walk.h"

namespace script {
namespace {

// Closes what the run left open and releases the dialogs.
void endRun(ExecutorState& state, const ExecutorHooks& hooks) {
    state.openTextFile.reset();
    if (hooks.releaseDialogs) hooks.releaseDialogs();
}

}  // namespace

RunResult runScript(Session& session, const ActionTable& actions, const ExecutorHooks& hooks,
                    VariableStore& variables) {
    ExecutorState state;
    LabelTable labels;
    const CompileResult compiled = compileScript(session.database.script, variables, labels);
    if (!compiled.succeeded()) return {RunOutcome::CompileFailed, compiled.position, compiled.message};

    labels.rebuild(session.database.script);
    if (!installerPackagePresent(session)) return {RunOutcome::NoInstallerPackage, -1, {}};

    prepareRun(session, state, hooks, variables);
    const RunResult result = ScriptWalk(session, actions, hooks, variables, state, labels).run();
    endRun(state, hooks);
    return result;
}

}  // namespace script
