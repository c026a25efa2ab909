#include <iostream>

#include "platform/registry/registry.h"
#include "platform/system_restart.h"
#include "script/actions/programs/program_action_handlers.h"
#include "script/executor/resume_entry.h"

namespace script {
namespace {

namespace registry = platform::registry;

// Asks for the restart and ends the walk, whether or not the request succeeded; a failed request
// is only reported on standard error.
void restartAndEndWalk(ActionContext& command) {
    if (const std::optional<std::string> failure = platform::requestSystemRestart())
        std::cerr << "The restart request failed: " << *failure << "\n";
    command.state().endWalk = true;
}

// The value names the setup program to start again: the self-extractor ("/m=", lower-cased by the
// command line) when it started this run, else this program. An all-users installation writes it
// under the machine's Run key. The registry store gives the value its autostart entry.
void writeResumeEntry(ActionContext& command) {
    const Session& session = command.session();
    const std::string valueName = resumeValueName(session.database.productCode);
    if (valueName.empty()) return;
    const RunEnvironment& environment = session.environment;
    const std::string& program = environment.sfxPath.empty() ? environment.exeFile : environment.sfxPath;
    const registry::Hive hive =
        textToBoolean(command.variables().get("ALLUSERS")) ? registry::Hive::LocalMachine : registry::Hive::CurrentUser;
    registry::writeValue(hive, resumeKey, valueName, registry::Value::string(program));
}

}  // namespace

void runRebootComputer(ActionContext& command) { restartAndEndWalk(command); }

void runRebootAndResume(ActionContext& command) {
    try {
        writeResumeEntry(command);
    } catch (const platform::PlatformError&) {
        // A store this process may not write: the restart goes ahead without the entry.
    }
    restartAndEndWalk(command);
}

}  // namespace script
