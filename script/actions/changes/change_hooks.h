#pragma once
#include "script/executor/executor_hooks.h"

namespace script {

// The executor hooks of the deferred changes: the change key of a command (none for other
// actions) and the property queue. The other hooks are left unset.
ExecutorHooks changeHooks();

}  // namespace script
