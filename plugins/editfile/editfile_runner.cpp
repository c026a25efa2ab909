// EditFileRunner.dll: the run-time library of the EditFile plug-in.
#include "include/corvanta/plugin.h"
#include "plugins/common/runner_export.h"
#include "plugins/editfile/editfile_run.h"

namespace {

// One kept text for the whole library: the first RunTimeExecute call stores the new variables here
// and the second copies them out. The two calls of one action therefore belong together before the
// next action starts.
plugins::KeptString newVariables;

}  // namespace

extern "C" CORVANTA_PLUGIN_EXPORT std::int32_t CORVANTA_CALL RunTimeExecute(CorvantaWindow, const char* variables,
                                                                           const char* parameters,
                                                                           CorvantaProgressCallback progress,
                                                                           std::int32_t* reserved, char* buffer) {
    // Null variables or parameters are read as empty texts; the owner window is not used.
    return plugins::runTimeExecute(newVariables, reserved, buffer, [&] {
        return plugins::editfile::runEditFile(variables ? variables : "", parameters ? parameters : "", progress);
    });
}
