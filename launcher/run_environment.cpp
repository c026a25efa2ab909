#include "launcher/run_environment.h"

#include "launcher/program_location.h"

namespace launcher {

script::RunEnvironment runEnvironment(const std::string& programPath, const CommandLine& commandLine,
                                      const std::string& tempFolder, const std::string& workFolder) {
    script::RunEnvironment environment;
    environment.exeFile = programPath;
    environment.exeFolder = programFolder(programPath);
    environment.exeFileName = programFileName(programPath);
    environment.exeBaseName = programBaseName(programPath);
    environment.argumentText = commandLine.argumentText;
    environment.silent = commandLine.silent;
    environment.logPath = commandLine.logPath;
    environment.sfxPath = commandLine.sfxPath;
    environment.tempFolder = tempFolder;
    environment.workFolder = workFolder;
    return environment;
}

}  // namespace launcher
