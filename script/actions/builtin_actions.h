#pragma once
#include "script/executor/action_table.h"

namespace script {

// Registers the handlers of every built-in action family.
void registerBuiltInActions(ActionTable& table);

// The families, each in its own folder below script/actions/.
void registerStringActions(ActionTable& table);     // variable and string actions
void registerFileActions(ActionTable& table);       // file, INI and registry query actions
void registerComponentActions(ActionTable& table);  // features and component selection
void registerChangeActions(ActionTable& table);     // deferred changes and the actions acting at once
void registerProgramActions(ActionTable& table);    // programs, message boxes, windows, restarts, libraries
void registerWebServerActions(ActionTable& table);  // web sites, virtual folders and their properties
void registerSecurityActions(ActionTable& table);   // shares and access lists

}  // namespace script
