#pragma once
#include "pluginhost/host_services.h"
#include "script/executor/action_table.h"

// The plug-in host: runs a plug-in action. The run-time library named by the command is
// called on the script thread (TScriptThread) while the main thread waits with the wait step,
// relays the plug-in's progress to the page that is up and passes a confirmed Cancel on to it;
// the variable text it returns replaces the variable store.
namespace pluginhost {

// The handler for ExecutorHooks::runPlugin. A library that does not exist shows the
// missing-library message (also in a silent run) and the command is skipped; a call that gives no
// result leaves the variable store as it was.
script::ActionHandler pluginRunHandler(HostServices services = {});

// One plug-in run of a command (what the handler does).
void runPlugin(script::ActionContext& command, const HostServices& services);

}  // namespace pluginhost
