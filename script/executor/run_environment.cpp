#include "script/executor/run_environment.h"

#include "package/program_location.h"

namespace script {

script::RunEnvironment runEnvironment(const std::string& programPath, const package::CommandLine& commandLine,
                                      const std::string& tempFolder, const std::string& workFolder) {
    script::RunEnvironment environment;
    environment.exeFile = programPath;
    environment.exeFolder = package::programFolder(programPath);
    environment.exeFileName = package::programFileName(programPath);
    environment.exeBaseName = package::programBaseName(programPath);
    environment.argumentText = commandLine.argumentText;
    environment.silent = commandLine.silent;
    environment.logPath = commandLine.logPath;
    environment.sfxPath = commandLine.sfxPath;
    environment.tempFolder = tempFolder;
    environment.workFolder = workFolder;
    return environment;
}

}  // namespace script
