#include "launcher/kelstub/kelstub_program.h"

#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "launcher/dialog_startup.h"
#include "launcher/kelstub/exit_codes.h"
#include "launcher/kelstub/gui_session.h"
#include "launcher/kelstub/qt_startup_screens.h"
#include "launcher/kelstub/startup_report.h"
#include "launcher/kelstub/startup_sequence.h"
#include "media/SevenZipWrap.h"
#include "platform/display.h"
#include "platform/file_utils.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"
#include "script/actions/builtin_actions.h"

namespace launcher {

int runSetupProgram(int argc, char** argv) {
    platform::runPendingDeletes();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool silent = parseCommandLine(arguments, {}).silent;
    if (!silent && !platform::displayAvailable()) {
        reportToStandardError("no display available; run with /s for a silent installation");
        return exit_code::startupFailed;
    }

    media::installCodecs();

    script::ActionTable actions;
    script::registerBuiltInActions(actions);
    const script::ExecutorHooks hooks;
    DialogStartup dialogs;
    const StartupRequest request{platform::toWindowsPath(platform::executablePathNative()), arguments};
    if (silent) return runStartupSequence(request, {nullptr, dialogs, actions, hooks});

    const GuiSession gui(argc > 0 ? argv[0] : "kelstub");
    QtStartupScreens screens;
    return runStartupSequence(request, {&screens, dialogs, actions, hooks});
}

}  // namespace launcher
