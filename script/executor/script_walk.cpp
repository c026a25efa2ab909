#include "script/executor/script_walk.h"

#include "platform/message_box.h"
#include "platform/system_info.h"
#include "script/executor/command_entries.h"
#include "script/executor/condition.h"
#include "script/executor/executor_commands.h"
#include "script/executor/predefined_variables.h"
#include "script/executor/runtime_error_report.h"
#include "script/executor/script_error.h"
#include "script/executor/uninstall_entry.h"
#include "script/executor/wait_step.h"

namespace script {
namespace {

constexpr int mediaModeInstalledProduct = 3;
constexpr int progressMaximum = 100;
constexpr const char* missingPluginText =
    "Unable to load plug-in library. Please rebuild your project and make sure all required plug-ins are "
    "installed.\r\rAction skipped";

// The stored value of a variable; empty when a plug-in's replacement store lacks it.
std::string storedValue(const VariableStore& variables, std::string_view name) {
    return variables.isDefined(name) ? variables.get(name) : std::string();
}

}  // namespace

ScriptWalk::ScriptWalk(Session& session, const ActionTable& actions, const ExecutorHooks& hooks,
                       VariableStore& variables, ExecutorState& state, const LabelTable& labels)
    : session_(session),
      hooks_(hooks),
      variables_(variables),
      state_(state),
      labels_(labels),
      plan_(planCommands(session.database, actions)),
      flow_(plan_, session.database.script),
      perUserAppData_(applicationDataFolder(false)),
      allUsersAppData_(applicationDataFolder(true)),
      ntFamily_(platform::systemVersion().ntFamily) {}

RunResult ScriptWalk::run() {
    try {
        while (!flow_.finished()) {
            refreshUninstallLink();
            if (!flow_.advance()) break;
            dispatch(flow_.index());
            if (state_.endWalk) break;
        }
        if (state_.endingError)
            return {RunOutcome::RuntimeError, static_cast<int>(flow_.position()), *state_.endingError};
        return {RunOutcome::Completed, -1, {}, state_.installerExitCode};
    } catch (const std::exception& error) {
        reportRuntimeError(session_.environment.silent, flow_.position(), error.what());
        return {RunOutcome::RuntimeError, static_cast<int>(flow_.position()), error.what()};
    }
}

void ScriptWalk::refreshUninstallLink() {
    const bool allUsers = textToBoolean(storedValue(variables_, "ALLUSERS"));
    std::string link;
    if (session_.database.mediaMode != mediaModeInstalledProduct) {
        link = (allUsers ? allUsersAppData_ : perUserAppData_) + session_.database.revisionCode + "\\" +
               session_.environment.exeFileName;
    } else {
        const auto hive = allUsers || !ntFamily_ ? platform::registry::Hive::LocalMachine
                                                 : platform::registry::Hive::CurrentUser;
        link = uninstallProgramPath(hive, storedValue(variables_, "TITLE"));
    }
    variables_.define("UNINSTALLLINK", link);
}

void ScriptWalk::dispatch(std::size_t index) {
    requireEntries(session_.database.script, index);
    variables_.define("ABORT", booleanToText(hooks_.cancelRequested && hooks_.cancelRequested()));
    refreshProgress();

    ActionContext command(session_, state_, variables_, index);
    const PlannedCommand& planned = plan_[index];
    switch (planned.kind) {
        case CommandKind::NoEffect: break;
        case CommandKind::If: flow_.onIf(evaluateCondition(command)); break;
        case CommandKind::ElseIf: flow_.onElseIf([&command] { return evaluateCondition(command); }); break;
        case CommandKind::Else: flow_.onElse(); break;
        case CommandKind::End: flow_.onEnd(); break;
        case CommandKind::WizardLoop: flow_.onWizardLoop(); break;
        case CommandKind::GoToLabel: goToLabel(command); break;
        case CommandKind::SetVariable: setVariable(command); break;
        case CommandKind::TerminateInstall: state_.endWalk = true; break;
        case CommandKind::WebMediaBlock: selectWebMediaBlock(command); break;
        case CommandKind::DisplayDialog: displayDialog(command, planned.handler); break;
        case CommandKind::Plugin: runPlugin(command); break;
        case CommandKind::Action: (*planned.handler)(command); break;
    }
    if (hooks_.rethrowHandlerError) hooks_.rethrowHandlerError();
}

// While a modeless page is up, shows PROGRESSTEXT and PROGRESS on it when either changed.
void ScriptWalk::refreshProgress() {
    if (state_.modelessWindow == 0) return;
    const std::string text = variables_.get("PROGRESSTEXT");
    const int value = integerOrThrow(variables_.get("PROGRESS"));
    if (text == state_.lastProgressText && value == state_.lastProgressValue) return;
    state_.lastProgressText = text;
    state_.lastProgressValue = value;
    if (hooks_.publishProgress) hooks_.publishProgress(text, value, progressMaximum);
    processPendingEvents(session_.environment.silent);
}

// Without a plug-in host every library counts as missing: the message is shown, also when silent,
// and the command is skipped.
void ScriptWalk::runPlugin(ActionContext& command) {
    if (hooks_.runPlugin) {
        hooks_.runPlugin(command);
        return;
    }
    platform::showMessageBox(state_.modelessWindow, missingPluginText, "Corvanta",
                             platform::mb::ok | platform::mb::iconError);
}

void ScriptWalk::goToLabel(const ActionContext& command) {
    const std::string name = command.text(1);
    const auto position = labels_.positionOf(name);
    if (!position) throw ScriptError("LABEL undefined: " + name);
    flow_.goTo(*position);
}

// The dialog's handler leaves NEXT, BACK, CANCEL or nothing (not shown) in the state; without a
// handler nothing is shown and a Wizard Loop keeps its direction.
void ScriptWalk::displayDialog(ActionContext& command, const ActionHandler* handler) {
    state_.dialogResult.clear();
    state_.insideWizardLoop = flow_.inWizardLoop();
    if (handler) (*handler)(command);
    state_.insideWizardLoop = false;
    flow_.onDialogResult(state_.dialogResult);
}

}  // namespace script
