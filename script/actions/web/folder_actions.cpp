#include "script/actions/web/web_action_handlers.h"

namespace script {

void runCreateFolder(ActionContext&) {}
void runDeleteFolder(ActionContext&) {}

}  // namespace script
