/*
 * Runs a Qt event handler body and catches any exception it throws. Only the first error is kept,
 * until rethrowHandlerError takes it, clears it and throws it on the caller's stack.
 */
#include "dialogs/host/handler_guard.h"

#include <exception>
#include <stdexcept>

namespace dialogs {
namespace {

std::exception_ptr keptError;

}  // namespace

void runGuarded(const std::function<void()>& handlerBody) noexcept {
    try {
        handlerBody();
    } catch (const std::exception&) {
        if (!keptError) keptError = std::current_exception();
    } catch (...) {
        if (!keptError) keptError = std::make_exception_ptr(std::runtime_error("unknown error in a dialog event"));
    }
}

void rethrowHandlerError() {
    if (!keptError) return;
    // The error is copied and cleared before rethrowing, so the next guarded handler can keep a
    // fresh one.
    const std::exception_ptr error = keptError;
    keptError = nullptr;
    std::rethrow_exception(error);
}

}  // namespace dialogs
