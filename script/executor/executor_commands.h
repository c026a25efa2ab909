#pragma once
#include "script/executor/action_context.h"

// The executor's own commands that act on variables and run state.
namespace script {

// "Set Variable": parameter 1 names the variable (reference or bare name; defined upper-cased when
// new), parameter 2 is substituted into it. "LOGGED" also sets the log path, "SILENT" silent mode.
void setVariable(ActionContext& command);

// "Web Media Block": parameter 1 is the block name, parameter 2 the download address; the block
// becomes current with its archive at data folder + name + ".7zip".
void selectWebMediaBlock(ActionContext& command);

}  // namespace script
