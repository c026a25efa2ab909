#pragma once
#include "script/executor/action_context.h"

// The handlers of the variable and string actions, one file each (paths.cpp holds both path actions).
namespace script {

void runParseString(ActionContext& context);
void runMathematics(ActionContext& context);
void runConvertPath(ActionContext& context);
void runExtractPath(ActionContext& context);
void runGetTemporaryFile(ActionContext& context);
void runGetEnvironment(ActionContext& context);
void runGetFolderLocation(ActionContext& context);
void runGetSystemSettings(ActionContext& context);

}  // namespace script
