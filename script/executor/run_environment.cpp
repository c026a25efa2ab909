#include "script/executor/run_environment.h"

#include "package/program_location.h"

namespace script {

// The program's folder and names come from its path; the rest from the command line and the start-up.
RunEnvironment runEnvironment(const std::string& programPath, const package::CommandLine& commandLine,
                              const std::string& tempFolder, const std::string& workFolder) {
    RunEnvironment environment;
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
