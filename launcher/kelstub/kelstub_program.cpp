#include "launcher/kelstub/kelstub_program.h"

#include <string>
#include <vector>

#include "dialogs/qt_folder_browser.h"
#include "dialogs/uDlgAPI/dialog_actions.h"
#include "dialogs/uDlgAPI/progress_state.h"
#include "dialogs/uPool/dialog_registry.h"
#include "dialogs/uPool/handler_guard.h"
#include "installer/apply_changes.h"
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
#include "pluginhost/mextend.h"
#include "script/actions/builtin_actions.h"
#include "script/actions/changes/change_hooks.h"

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
    installer::registerInstallerActions(actions);
    // Deferred changes: change keys and the property queue that Apply Changes writes.
    script::ExecutorHooks hooks = script::changeHooks();
    hooks.cancelRequested = [] { return dialogs::cancelRequested(); };
    hooks.runPlugin = pluginhost::pluginRunHandler();
    const StartupRequest request{platform::toWindowsPath(platform::executablePathNative()), arguments};
    if (silent) {
        // A silent run creates no page: modal displays answer NEXT, modeless ones NOTMODAL.
        dialogs::registerDialogActions(actions, nullptr);
        DialogStartup noDialogs;
        return runStartupSequence(request, {nullptr, noDialogs, actions, hooks});
    }

    const GuiSession gui(argc > 0 ? argv[0] : "kelstub");
    installer::setSourceFolderPrompt(dialogs::browseForFolder);
    dialogs::DialogRegistry pages;
    dialogs::registerDialogActions(actions, &pages);
    hooks.releaseDialogs = [&pages] { pages.freeAll(); };
    hooks.rethrowHandlerError = dialogs::rethrowHandlerError;
    // The script's own progress shows on the page at once; workers' progress arrives with the
    // page's one-second tick.
    hooks.publishProgress = [&pages](const std::string& text, int value, int maximum) {
        dialogs::setProgressState(text, value, maximum, 0);
        pages.refreshProgress();
    };
    QtStartupScreens screens;
    return runStartupSequence(request, {&screens, pages, actions, hooks});
}

}  // namespace launcher
