#pragma once
#include "script/executor/action_context.h"

// The handlers of the program, message box, window, restart and library registration actions,
// one file each (reboot_actions.cpp holds both restart actions).
namespace script {

void runRunProgram(ActionContext& command);
void runRunProgramAs(ActionContext& command);
void runMessageBox(ActionContext& command);
void runTerminateProgram(ActionContext& command);
void runRebootComputer(ActionContext& command);
void runRebootAndResume(ActionContext& command);
void runRegisterLibrary(ActionContext& command);

}  // namespace script
