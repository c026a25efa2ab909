#include "script/actions/web/web_action_handlers.h"

namespace script {

void runGetSiteIndex(ActionContext&) {}
void runGetProperty(ActionContext&) {}
void runSetProperty(ActionContext&) {}
void runAnonymousUser(ActionContext&) {}

}  // namespace script
