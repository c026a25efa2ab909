#pragma once
#include <string>

#include "script/executor/variable_store.h"

// The variables the runtime defines itself before a script runs.
namespace script {

// What the start-up established (every folder value ends with a backslash).
struct RunEnvironment {
    std::string exeFile;       // full path of the program file
    std::string exeFolder;     // program folder
    std::string exeFileName;   // program file name
    std::string exeBaseName;   // program file name without its extension
    std::string argumentText;  // the command line without the program name
    bool silent = false;
    std::string logPath;       // "/l=" value
    std::string sfxPath;       // "/m=" value
    std::string tempFolder;
    std::string workFolder;
};

// The product-wide values of the setup database.
struct ProductValues {
    std::string productCode;
    std::string revisionCode;
    std::string title;
    std::string company;
    int mediaMode = 1;
};

// Defines the 40 predefined variables with their initial values, in their fixed order. Facts about
// the system come from the platform layer; the maintenance state from the installer service
// (a service that cannot answer gives "FALSE" for MAINTENANCE and NEEDSUPGRADE).
void definePredefinedVariables(VariableStore& store, const RunEnvironment& run, const ProductValues& product);

// Defines the same 40 names with empty values, in the order the script compiler uses.
void definePredefinedNames(VariableStore& store);

// The application data folder (the all-users form for an administrator), with a trailing
// backslash: it holds each product's maintenance cache, named by its revision code.
std::string applicationDataFolder(bool allUsers);

}  // namespace script
