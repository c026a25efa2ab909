#pragma once
#include <functional>

namespace dialogs {

// An exception must never leave a Qt event handler. Every handler of the wizard pages runs its
// body through this guard, which keeps the error (the first one, until it is taken) instead of
// letting it into Qt.
void runGuarded(const std::function<void()>& handlerBody) noexcept;

// Throws the error a guarded handler kept, and forgets it; returns when none was kept. The modal
// wait of a page and the executor after each command call it, so that the error ends the script
// with the runtime error report of the command that was running. GUI thread only.
void rethrowHandlerError();

}  // namespace dialogs
