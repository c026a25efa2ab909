// kelrun: runs a setup database text file without a package, for authors and tests.
#include <iostream>
#include <string>
#include <vector>

#include "dialogs/actions/dialog_actions.h"
#include "package/command_line.h"
#include "package/messages.h"
#include "package/program_location.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/run_as/run_as_helper.h"
#include "platform/temp_folder.h"
#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/compiler.h"
#include "script/executor/executor.h"
#include "script/executor/run_environment.h"
#include "script/executor/setup_database_reader.h"
#include "tools/kelrun/work_folder.h"

namespace {

constexpr int exitCompleted = 0;
constexpr int exitBadInput = 1;
constexpr int exitRuntimeError = 2;
constexpr int exitCompileFailure = 3;
constexpr int errorBeforeTheWalkMessage = 5;

constexpr const char* usage = R"(Usage: kelrun <database.txt> [/s] [/l=<log>] [NAME=VALUE ...]
Runs the setup script of a setup database (its 17 sections as text) the way the setup program
would, without a package: the database's folder stands for the package folder, the program is
<folder>\<database name>.exe, and a work folder with a placeholder installer package is made in
the temp folder and removed afterwards. The arguments after the database are the setup program's
command line.
Exit status: 0 the script ran to its end, 1 bad arguments or unreadable database, 2 runtime error,
3 the script did not compile.
)";

int reportResult(const script::RunResult& result, bool silent) {
    switch (result.outcome) {
        case script::RunOutcome::Completed: return exitCompleted;
        case script::RunOutcome::CompileFailed:
            std::cerr << "kelrun: " << script::CompileResult{result.commandPosition, result.message}.lineText() << "\n";
            return exitCompileFailure;
        case script::RunOutcome::RuntimeError:
            // Without silent mode the runtime has already shown its report.
            if (silent) std::cerr << "kelrun: line " << result.commandPosition << ": " << result.message << "\n";
            return exitRuntimeError;
        case script::RunOutcome::NoInstallerPackage:
            std::cerr << "kelrun: the placeholder installer package is missing from the work folder\n";
            return exitBadInput;
    }
    return exitBadInput;
}

int run(const std::string& databaseArgument, const std::vector<std::string>& scriptArguments) {
    const std::string databasePath = platform::toWindowsPath(databaseArgument);
    script::SetupDatabase database;
    try {
        database = script::parseSetupDatabase(platform::readFile(databasePath));
    } catch (const std::exception& error) {
        std::cerr << "kelrun: " << databaseArgument << ": " << error.what() << "\n";
        return exitBadInput;
    }

    const std::string programPath =
        package::programFolder(databasePath) + package::programBaseName(databasePath) + ".exe";
    std::vector<std::string> argv = {programPath};
    argv.insert(argv.end(), scriptArguments.begin(), scriptArguments.end());
    const package::CommandLine commandLine =
        package::parseCommandLine(scriptArguments, package::rawCommandLine(argv));

    const std::string tempFolder = platform::tempFolder();
    const kelrun::WorkFolder workFolder(tempFolder, package::programBaseName(programPath));
    script::Session session{database, script::runEnvironment(programPath, commandLine, tempFolder, workFolder.path()),
                            commandLine.mediaOverride, commandLine.assignments, workFolder.packagePath(),
                            package::programFolder(programPath) + "data\\"};
    script::ActionTable actions;
    script::registerBuiltInActions(actions);
    // No pages without a package: dialogs answer as in a silent run (NEXT, NOTMODAL).
    dialogs::registerDialogActions(actions, nullptr);
    try {
        const script::RunResult result = script::runScript(session, actions, {});
        return reportResult(result, session.environment.silent);
    } catch (const std::exception& error) {
        std::cerr << "kelrun: " << package::message(errorBeforeTheWalkMessage) << error.what() << "\n";
        return exitRuntimeError;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Started again as the helper of "Run Program As": nothing else of the program runs.
    if (auto status = platform::runAsHelperIfRequested(argc, argv)) return *status;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        (arguments.empty() ? std::cerr : std::cout) << usage;
        return arguments.empty() ? exitBadInput : exitCompleted;
    }
    try {
        return run(arguments[0], {arguments.begin() + 1, arguments.end()});
    } catch (const std::exception& error) {
        std::cerr << "kelrun: " << error.what() << "\n";
        return exitBadInput;
    }
}
