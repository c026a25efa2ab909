#include "script/actions/programs/program_action_handlers.h"

namespace script {

void runRegisterLibrary(ActionContext&) {}

}  // namespace script
