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

std::int32_t startProgram(platform::ProgramStart request, bool wait, std::int32_t startFailure) {
    constexpr std::int32_t stillRunning = 259;
    // A program not waited for lives on its own, beyond the setup and without a zombie.
    request.detached = !wait;
    try {
        platform::StartedProgram started = platform::StartedProgram::start(request);
        if (!wait) return stillRunning;
        started.waitFor();
        return started.exitCode().value_or(startFailure);
    } catch (const platform::ProgramStartError&) {
        return startFailure;
    }
}

}  // namespace script
