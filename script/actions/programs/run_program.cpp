#include "script/actions/programs/program_action_handlers.h"

namespace script {

void runRunProgram(ActionContext&) {}

}  // namespace script
