#include "installer/msi/engine/message_sender.h"

#include <cstdio>

#include "installer/msi/engine/install_errors.h"
#include "installer/msi/engine/local_clock.h"

namespace installer::msi {

MessageSender::MessageSender(const HandlerSettings& handler, const LogSettings& log) : handler_(handler), log_(log) {}

int MessageSender::send(unsigned int type, std::string_view text) {
    const unsigned int kind = type >> 24;
    if (kind != (message::progress >> 24) && log_.logs(kind)) log_.line(text);
    int answer = 0;
    if (handler_.handler && kind < 32 && (handler_.filter & (1u << kind))) {
        const std::string copy(text);
        answer = handler_.handler(handler_.context, type, copy.c_str());
    }
    if (answer == message::cancelAnswer && cancellable_ && type != message::terminate) throw InstallCancelled();
    return answer;
}

void MessageSender::actionStart(std::string_view name, std::string_view description) {
    const std::tm now = localTimeNow();
    char time[64];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    send(message::actionStart,
         "Action " + std::string(time) + ": " + std::string(name) + ". " + std::string(description));
}

void MessageSender::progressReset(std::uint64_t total) {
    send(message::progress, "1: 0 2: " + std::to_string(total) + " 3: 0 4: 1");
}

void MessageSender::progressActionInfo(std::uint64_t step, bool stepPerActionData) {
    send(message::progress, "1: 1 2: " + std::to_string(step) + " 3: " + (stepPerActionData ? "1" : "0"));
}

void MessageSender::progressReport(std::uint64_t ticks) {
    if (ticks > 0) send(message::progress, "1: 2 2: " + std::to_string(ticks));
}

void MessageSender::note(std::string_view text) {
    if (log_.logs(message::info >> 24)) log_.line(text);
}

}  // namespace installer::msi
