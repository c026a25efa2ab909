#include "script/actions/programs/program_action_handlers.h"

namespace script {

void runRebootComputer(ActionContext&) {}

void runRebootAndResume(ActionContext&) {}

}  // namespace script
