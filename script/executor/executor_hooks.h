#pragma once
#include <functional>
#include <optional>
#include <string>

#include "script/executor/action_context.h"

namespace script {

// Services of other subsystems that the executor calls at fixed points of a run. A hook that is
// not set means the subsystem is absent; the executor then behaves as described per hook.
struct ExecutorHooks {
    // The change key of a command when it is a deferred change; absent: no command is one.
    std::function<std::optional<std::string>(const ActionContext&)> changeKey;
    // Puts a property into the property queue of the deferred changes; absent: nothing queued.
    std::function<void(const std::string& name, const std::string& value)> queueProperty;
    // Runs a plug-in action on the script thread. Absent: every plug-in library counts as
    // missing, so a plug-in action shows the missing-library message and is skipped.
    std::function<void(ActionContext&)> runPlugin;
    // The cancel-requested flag of the dialogs; absent: never set.
    std::function<bool()> cancelRequested;
    // Puts text, value and maximum into the progress state of the dialogs; absent: nothing shown.
    std::function<void(const std::string& text, int value, int maximum)> publishProgress;
    // Releases every loaded dialog at the end of a run; absent: nothing to release.
    std::function<void()> releaseDialogs;
    // Throws the error a dialog's event handler met while the command ran, so that it ends the
    // script as an error of that command; absent: handlers never fail.
    std::function<void()> rethrowHandlerError;
};

}  // namespace script
