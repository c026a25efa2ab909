#pragma once
#include "script/executor/action_context.h"

// The handlers of the file, INI and registry query actions, one file each (file_version_actions.cpp
// holds both version actions).
namespace script {

void runDoesFileOrFolderExist(ActionContext& context);
void runReadFromTextFile(ActionContext& context);
void runWriteToTextFile(ActionContext& context);
void runGetIniFileSettings(ActionContext& context);
void runGetFileVersion(ActionContext& context);
void runCheckFileVersion(ActionContext& context);
void runReadRegistry(ActionContext& context);
void runIsMsiSetupInstalled(ActionContext& context);

}  // namespace script
