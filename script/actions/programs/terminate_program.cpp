#include "script/actions/programs/program_action_handlers.h"

namespace script {

void runTerminateProgram(ActionContext&) {}

}  // namespace script
