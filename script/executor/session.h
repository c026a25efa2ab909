#pragma once
#include <string>
#include <vector>

#include "script/executor/predefined_variables.h"
#include "script/executor/setup_database.h"

namespace script {

// Everything one run of the setup program works with: the setup database, what the start-up
// established, and the process-wide values that actions change while the script runs.
struct Session {
    const SetupDatabase& database;
    RunEnvironment environment;  // silent and logPath change with Set Variable of SILENT / LOGGED
    std::string mediaOverride;   // "/p=" value
    std::vector<std::string> commandLineAssignments;  // name, value, name, value ...
    std::string installerPackagePath;                 // work folder + base name + ".msi"
    std::string dataFolder;                           // initially DATADIR; media prompts move it

    ProductValues productValues() const {
        return {database.productCode, database.revisionCode, database.title, database.publisher, database.mediaMode};
    }
};

}  // namespace script
