#pragma once
#include <functional>
#include <optional>
#include <string>

#include "script/executor/action_table.h"

// "Apply Changes" and "Apply Patch": one installer run for everything the script decided, its
// outcome in script variables, and after a successful installation the maintenance cache and the
// Add/Remove Programs entry.
namespace installer {

// Registers "Apply Changes" and "Apply Patch".
void registerInstallerActions(script::ActionTable& actions);

// Asks the user for the folder that holds the original setup sources (owner window, prompt);
// nothing when the user cancels. Without one the request counts as cancelled at once.
using SourceFolderPrompt =
    std::function<std::optional<std::string>(unsigned long long owner, const std::string& prompt)>;
// Installs a prompt; an empty one puts the default back.
void setSourceFolderPrompt(SourceFolderPrompt prompt);

// Outcome of an installer run as the result variable reports it.
enum class InstallerRunResult { failed = -1, cancelled = 0, complete = 1, restartNeeded = 2 };

}  // namespace installer
