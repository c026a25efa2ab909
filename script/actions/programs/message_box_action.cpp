#include <array>
#include <string_view>

#include "platform/message_box.h"
#include "script/actions/programs/program_action_handlers.h"

namespace script {
namespace {

// The icon codes 0 information, 1 question, 2 warning, 3 error; another code shows no icon.
unsigned iconFlags(std::int32_t icon) {
    namespace mb = platform::mb;
    constexpr std::array<unsigned, 4> icons = {mb::iconInformation, mb::iconQuestion, mb::iconWarning, mb::iconError};
    return icon >= 0 && icon < static_cast<std::int32_t>(icons.size()) ? icons[icon] : 0;
}

// The button codes 0 Abort/Retry/Ignore, 1 OK, 2 OK/Cancel, 3 Retry/Cancel, 4 Yes/No,
// 5 Yes/No/Cancel; another code adds nothing, which is the OK box.
unsigned buttonFlags(std::int32_t buttons) {
    namespace mb = platform::mb;
    constexpr std::array<unsigned, 6> sets = {mb::abortRetryIgnore, mb::ok,    mb::okCancel,
                                              mb::retryCancel,      mb::yesNo, mb::yesNoCancel};
    return buttons >= 0 && buttons < static_cast<std::int32_t>(sets.size()) ? sets[buttons] : 0;
}

// The word stored for an answer; "" for an answer no button of these sets gives.
std::string_view answerWord(int answer) {
    constexpr std::array<std::string_view, 8> words = {"", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO"};
    return answer >= 0 && answer < static_cast<int>(words.size()) ? words[answer] : "";
}

}  // namespace

// MessageBox: caption, text, icon code, button code, result variable for the button pressed.
void runMessageBox(ActionContext& command) {
    // Both codes are read first, so a code that is no integer ends the script in silent runs too.
    const unsigned flags = iconFlags(command.number(3)) | buttonFlags(command.number(4));
    // A silent run shows nothing and leaves the result variable undefined or as it was.
    if (command.silent()) return;
    const std::string result = command.resultVariable(5);
    const int answer = platform::showMessageBox(command.state().modelessWindow, command.substituted(2),
                                                command.substituted(1), flags);
    command.setResult(result, answerWord(answer));
}

}  // namespace script
