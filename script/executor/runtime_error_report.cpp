#include "script/executor/runtime_error_report.h"

#include "package/messages.h"
#include "platform/message_box.h"

namespace script {
namespace {

constexpr int runtimeErrorMessage = 20;

}  // namespace

std::string runtimeErrorReportText(std::size_t line, const std::string& errorText) {
    return package::message(runtimeErrorMessage) + "\r\r" + "Line " + std::to_string(line) + ": " + errorText;
}

void reportRuntimeError(bool silent, std::size_t line, const std::string& errorText) {
    if (silent) return;
    platform::showMessageBox(0, runtimeErrorReportText(line, errorText), "Corvanta",
                             platform::mb::ok | platform::mb::iconError);
}

}  // namespace script
