#pragma once
#include "script/executor/action_context.h"

// The handlers of the share and access-control actions: share_actions.cpp (create, delete),
// access_control_action.cpp (set access control).
namespace script {

void runCreateShare(ActionContext& command);
void runDeleteShare(ActionContext& command);
void runSetAccessControl(ActionContext& command);

}  // namespace script
