#pragma once
#include <string>
#include <vector>

#include "dialogs/actions/dialog_startup.h"
#include "launcher/startup_screens.h"
#include "script/executor/action_table.h"
#include "script/executor/executor_hooks.h"

// The setup program's start-up: find the package, read the command line and the appended setup
// database, prepare the work folder, show the start-up forms while the dialogs are pre-loaded, run
// the setup script, remove the work folder.
namespace launcher {

struct StartupRequest {
    std::string programPath;             // Windows path of the program file
    std::vector<std::string> arguments;  // as the platform split them, without the program
};

// What the sequence works with besides the package.
struct StartupServices {
    StartupScreens* screens = nullptr;   // the start-up forms; none without a GUI
    dialogs::DialogStartup& dialogs;     // initialised and asked to pre-load the dialogs
    const script::ActionTable& actions;  // handed to the executor
    const script::ExecutorHooks& hooks;  // handed to the executor
};

// Runs the whole sequence and returns the process exit code (launcher/exit_codes.h).
// Every failure ends in a message (a message box unless silent; silent, on standard error).
int runStartupSequence(const StartupRequest& request, const StartupServices& services);

}  // namespace launcher
