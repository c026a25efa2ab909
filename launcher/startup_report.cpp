#include "launcher/startup_report.h"

#include <iostream>

#include "platform/message_box.h"

namespace launcher {

void reportToStandardError(const std::string& text) { std::cerr << "kelstub: " << text << std::endl; }

void reportStartupFailure(const std::string& text, const std::string& detail, bool silent, unsigned long long owner) {
    if (silent) {
        reportToStandardError(detail.empty() ? text : text + " (" + detail + ")");
        return;
    }
    platform::showMessageBox(owner, text, "Corvanta", platform::mb::ok | platform::mb::iconError);
}

}  // namespace launcher
