#pragma once
#include <string>

#include "package/command_line.h"
#include "script/executor/predefined_variables.h"

namespace script {

// What the start-up hands to the executor about the program, its command line and its folders.
RunEnvironment runEnvironment(const std::string& programPath, const package::CommandLine& commandLine,
                              const std::string& tempFolder, const std::string& workFolder);

}  // namespace script
