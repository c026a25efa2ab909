#pragma once
#include <string>

#include "launcher/command_line.h"
#include "script/mscriptexec/predefined_variables.h"

namespace launcher {

// What the start-up hands to the executor about the program, its command line and its folders.
script::RunEnvironment runEnvironment(const std::string& programPath, const CommandLine& commandLine,
                                      const std::string& tempFolder, const std::string& workFolder);

}  // namespace launcher
