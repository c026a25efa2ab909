#include "script/executor/command_plan.h"

#include <string_view>
#include <unordered_map>

namespace script {
namespace {

BlockRole roleOf(std::string_view name) {
    static const std::unordered_map<std::string_view, BlockRole> roles = {
        {"If", BlockRole::If},
        {"Else If", BlockRole::ElseIf},
        {"Else", BlockRole::Else},
        {"End", BlockRole::End},
        {"Wizard Loop", BlockRole::WizardLoop},
        {"Display Dialog", BlockRole::DisplayDialog},
    };
    const auto found = roles.find(name);
    return found == roles.end() ? BlockRole::None : found->second;
}

// The executor's own commands; every other name goes to the action table.
const std::unordered_map<std::string_view, CommandKind>& ownCommands() {
    static const std::unordered_map<std::string_view, CommandKind> kinds = {
        {"If", CommandKind::If},
        {"Else If", CommandKind::ElseIf},
        {"Else", CommandKind::Else},
        {"End", CommandKind::End},
        {"Wizard Loop", CommandKind::WizardLoop},
        {"Label", CommandKind::NoEffect},
        {"GoTo Label", CommandKind::GoToLabel},
        {"Comment", CommandKind::NoEffect},
        {"Ignore", CommandKind::NoEffect},
        {"Set Variable", CommandKind::SetVariable},
        {"Terminate Install", CommandKind::TerminateInstall},
        {"Web Media Block", CommandKind::WebMediaBlock},
    };
    return kinds;
}

Activity activityOf(const ScriptModel& script, std::size_t index) {
    if (index >= script.flags.size()) return Activity::FlagMissing;
    return script.flags[index] == "C" || script.commandNames[index] == "Ignore" ? Activity::SwitchedOff
                                                                                  : Activity::Active;
}

}  // namespace

bool isExecutorCommand(std::string_view name) { return ownCommands().contains(name); }

std::vector<PlannedCommand> planCommands(const SetupDatabase& database, const ActionTable& actions) {
    const ScriptModel& script = database.script;
    std::vector<PlannedCommand> plan(script.commandCount());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const std::string& name = script.commandNames[i];
        PlannedCommand& command = plan[i];
        command.activity = activityOf(script, i);
        command.role = roleOf(name);
        if (database.isPluginAction(name)) {
            command.kind = CommandKind::Plugin;
        } else if (const auto own = ownCommands().find(name); own != ownCommands().end()) {
            command.kind = own->second;
        } else {
            command.handler = actions.find(name);
            if (command.role == BlockRole::DisplayDialog) command.kind = CommandKind::DisplayDialog;
            else if (command.handler) command.kind = CommandKind::Action;
        }
    }
    return plan;
}

}  // namespace script
