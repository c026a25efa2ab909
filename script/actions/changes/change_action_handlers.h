#pragma once
#include "script/executor/action_context.h"

// The handlers of the deferred change family, registered by registerChangeActions.
namespace script {

// Any of the sixteen deferred change actions: switches its change on and records its parameter
// values as properties of the installer package.
void runDeferredChange(ActionContext& command);
void runDeleteRegistry(ActionContext& command);
void runGenerateNativeImages(ActionContext& command);

}  // namespace script
