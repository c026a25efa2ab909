// EvalRunner.dll: the run-time library of the Eval plug-in.
#include "include/corvanta/plugin.h"
#include "plugins/common/runner_export.h"
#include "plugins/eval/eval_run.h"

namespace {

plugins::KeptString newVariables;

}  // namespace

extern "C" CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL RunTimeExecute(CorvantaWindow window,
                                                                           const char* variables,
                                                                           const char* parameters,
                                                                           CorvantaProgressCallback progress,
                                                                           std::int32_t* reserved, char* buffer) {
    return plugins::runTimeExecute(newVariables, reserved, buffer, [&]() -> std::optional<std::string> {
        return plugins::eval::runEval(window, variables ? variables : "", parameters ? parameters : "", progress);
    });
}
