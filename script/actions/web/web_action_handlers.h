#pragma once
#include "script/executor/action_context.h"

// The handlers of the web server actions: site_actions.cpp (create, delete, control),
// folder_actions.cpp (create, delete), query_actions.cpp (site index, get, set, anonymous user).
namespace script {

void runCreateSite(ActionContext& command);
void runDeleteSite(ActionContext& command);
void runControlSite(ActionContext& command);
void runCreateFolder(ActionContext& command);
void runDeleteFolder(ActionContext& command);
void runGetSiteIndex(ActionContext& command);
void runGetProperty(ActionContext& command);
void runSetProperty(ActionContext& command);
void runAnonymousUser(ActionContext& command);

}  // namespace script
