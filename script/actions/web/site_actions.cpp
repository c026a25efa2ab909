#include "script/actions/web/web_action_handlers.h"

namespace script {

void runCreateSite(ActionContext&) {}
void runDeleteSite(ActionContext&) {}
void runControlSite(ActionContext&) {}

}  // namespace script
