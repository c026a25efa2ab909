#include "script/actions/programs/program_action_handlers.h"

namespace script {

void runRunProgramAs(ActionContext&) {}

}  // namespace script
