#include "script/actions/builtin_actions.h"
#include "script/actions/programs/program_action_handlers.h"

namespace script {

void registerProgramActions(ActionTable& table) {
    table.add("Run Program", runRunProgram);
    table.add("Run Program As", runRunProgramAs);
    table.add("MessageBox", runMessageBox);
    table.add("Terminate Program", runTerminateProgram);
    table.add("Reboot Computer", runRebootComputer);
    table.add("Reboot and Resume", runRebootAndResume);
    table.add("Register Library", runRegisterLibrary);
}

}  // namespace script
