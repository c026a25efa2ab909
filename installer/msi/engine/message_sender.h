#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "installer/msi/engine/install_log.h"
#include "installer/msi/engine/service_settings.h"

// The messages of one run, sent to the external handler (when its filter takes the kind) and
// written to the log (when its mode takes the kind):
//   initialize, action start "Action hh:mm:ss: Name. Description", action data, progress
//   ("1: 0 2: total 3: 0 4: 1" reset, "1: 1 2: step 3: 1" action information, "1: 2 2: n"
//   report, "1: 3 2: n" add to total), error, warning, information, terminate.
// While the run may still be cancelled, a handler answering 2 (cancel) to any message ends it:
// the sender throws InstallCancelled.
namespace installer::msi {

namespace message {
constexpr unsigned int fatalExit = 0x00000000;
constexpr unsigned int error = 0x01000000;
constexpr unsigned int warning = 0x02000000;
constexpr unsigned int info = 0x04000000;
constexpr unsigned int actionStart = 0x08000000;
constexpr unsigned int actionData = 0x09000000;
constexpr unsigned int progress = 0x0A000000;
constexpr unsigned int initialize = 0x0C000000;
constexpr unsigned int terminate = 0x0D000000;
constexpr unsigned int iconError = 0x10;
constexpr unsigned int iconWarning = 0x30;
constexpr int cancelAnswer = 2;
}  // namespace message

class MessageSender {
public:
    MessageSender(const HandlerSettings& handler, const LogSettings& log);

    // Once cleared (rollback, the end of the run), answers no longer cancel.
    void setCancellable(bool cancellable) { cancellable_ = cancellable; }

    void initialize() { send(message::initialize, ""); }
    void terminate() { send(message::terminate, ""); }
    void actionStart(std::string_view name, std::string_view description);
    void actionData(std::string_view text) { send(message::actionData, text); }
    void progressReset(std::uint64_t total);
    void progressActionInfo(std::uint64_t step, bool stepPerActionData);
    void progressReport(std::uint64_t ticks);
    void error(std::string_view text) { send(message::error | message::iconError, text); }
    void warning(std::string_view text) { send(message::warning | message::iconWarning, text); }
    void info(std::string_view text) { send(message::info, text); }
    // A line for the log only (written when information messages are logged).
    void note(std::string_view text);

    // Sends one message; returns the handler's answer (0 without a handler or outside its filter).
    int send(unsigned int type, std::string_view text);

private:
    HandlerSettings handler_;
    InstallLog log_;
    bool cancellable_ = true;
};

}  // namespace installer::msi
