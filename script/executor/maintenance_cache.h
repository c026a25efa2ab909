#pragma once
#include <string>
#include <vector>

#include "script/executor/variable_store.h"

namespace script {

// Restores what an earlier run saved in a maintenance cache: the folder named cacheName in the
// application data folder (its per-user form when the per-user selection file exists, else the
// all-users form). Loads the feature selections from <base>.dat into the component model (which
// adds their sizes to the installed-size baseline) and, when <base>.par exists, replaces the
// condition list with its lines.
void loadMaintenanceCache(const std::string& cacheName, const std::string& packageBaseName, VariableStore& variables,
                          std::vector<std::string>& conditionList);

}  // namespace script
