#include "dialogs/actions/dialog_actions.h"

#include <string>

#include "script/executor/progress_state.h"

namespace dialogs {
namespace {

// Result codes of a page.
constexpr long long notModalCode = 0;
constexpr long long cancelCode = 2;
constexpr long long nextCode = 6;
constexpr long long backCode = 7;

// Parameter lines of "Display Dialog"; line 5 is for the authoring side only.
enum Line { resultVariableLine = 2, modalLine = 3, conditionLine = 4, skipValueLine = 6 };

// The text a result code leaves in the result variable; "" for a code no page returns.
std::string resultText(long long code) {
    switch (code) {
    case notModalCode: return "NOTMODAL";
    case cancelCode: return "CANCEL";
    case nextCode: return "NEXT";
    case backCode: return "BACK";
    default: return {};
    }
}

// The page is skipped when the truth of the condition variable (a bare name or "$NAME$") equals the
// skip value. The variable must exist.
bool skippedByCondition(const script::ActionContext& command) {
    const std::string condition = command.text(conditionLine);
    if (condition.empty()) return false;
    const std::string reference = script::stripReference(condition);
    const std::string name = reference.empty() ? condition : reference;
    return script::textToBoolean(command.variables().get(name)) == command.flag(skipValueLine);
}

void setWindowHandle(const script::ActionContext& command, unsigned long long window) {
    command.state().modelessWindow = window;
    command.variables().define("WINDOWHANDLE", std::to_string(window));
}

void displayDialog(script::ActionContext& command, DialogPages* pages) {
    if (skippedByCondition(command)) return;
    const std::string key = std::to_string(command.commandIndex());
    const bool silent = pages == nullptr || command.silent();
    script::ExecutorState& state = command.state();

    // The page shown modally last is returned to its template before the next one is filled.
    if (!state.lastModalDialog.empty()) {
        if (!silent) pages->reset(state.lastModalDialog);
        state.lastModalDialog.clear();
    }
    if (!silent) pages->prepare(key);

    script::setCancelRequested(false);
    long long code = nextCode;
    if (state.insideWizardLoop) {
        if (!silent) code = pages->show(key, true);
        state.lastModalDialog = key;
    } else if (command.flag(modalLine)) {
        if (!silent) code = pages->show(key, true);
        setWindowHandle(command, 0);
        state.lastModalDialog = key;
    } else {
        const long long window = silent ? 0 : pages->show(key, false);
        setWindowHandle(command, static_cast<unsigned long long>(window));
        code = notModalCode;
    }

    const std::string result = resultText(code);
    // WIZARD holds the result of the last modal display, whatever result variable the command names.
    if (code != notModalCode) {
        state.dialogResult = result;
        command.variables().define("WIZARD", result);
    }
    if (!result.empty()) command.setResult(command.resultVariable(resultVariableLine), result);
}

void hideDialog(script::ActionContext& command, DialogPages* pages) {
    if (pages != nullptr && !command.silent()) pages->hideCurrent();
    setWindowHandle(command, 0);
}

}  // namespace

void registerDialogActions(script::ActionTable& table, DialogPages* pages) {
    table.add("Display Dialog", [pages](script::ActionContext& command) { displayDialog(command, pages); });
    table.add("Hide Dialog", [pages](script::ActionContext& command) { hideDialog(command, pages); });
}

}  // namespace dialogs
