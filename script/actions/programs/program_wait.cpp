#include "script/actions/programs/program_wait.h"

#include "script/executor/progress_state.h"
#include "script/executor/wait_step.h"
#include "script/executor/worker_thread.h"

namespace script {

std::int32_t runProgramThread(ActionContext& command, std::function<std::int32_t()> start) {
    std::int32_t code = 0;
    WorkerThread worker([&] { code = start(); });
    while (!worker.finished()) {
        const VariableStore& variables = command.variables();
        setProgressState(variables.get("PROGRESSTEXT"), integerOrThrow(variables.get("PROGRESS")), 100, 0);
        waitStep(command.silent(), &worker);
    }
    if (worker.error()) std::rethrow_exception(worker.error());
    return code;
}

}  // namespace script
