#pragma once
#include <string>
#include <string_view>

#include "script/executor/variable_store.h"

namespace dialogs {

// Every doubled backslash turned into one; a leading pair (a network path) stays.
std::string collapseBackslashes(std::string_view path);

// The nearest existing folder at or above a Windows path: while the candidate is not an existing
// folder it is replaced by its parent with a trailing "\"; stops when the parent equals it.
std::string nearestExistingFolder(std::string_view path);

// TARGETDIR as it was when the page was shown, and its tail below its nearest existing folder.
struct DestinationAtShow {
    std::string destination;  // "" when TARGETDIR does not exist
    std::string suffix;       // e.g. "Acme\App" for C:\Program Files\Acme\App with only C:\Program Files existing
};
DestinationAtShow destinationAtShow(const script::VariableStore& variables);

// The destination after the user picked a folder: empty for an empty pick; the destination at show
// unchanged when it begins with the pick (letter case ignored); otherwise the pick, "\" and the suffix.
std::string chosenDestination(const DestinationAtShow& atShow, std::string_view chosenFolder);

}  // namespace dialogs
