#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "script/executor/action_table.h"
#include "script/executor/setup_database.h"

// What the walk needs to know about each command, worked out once per run so that choosing and
// dispatching a command costs the same however long the script is.
namespace script {

// The part a command plays in the block structure, by its name alone.
enum class BlockRole : std::uint8_t { None, If, ElseIf, Else, End, WizardLoop, DisplayDialog };

// How the command is run when it is dispatched.
enum class CommandKind : std::uint8_t {
    NoEffect,  // "Label", "Comment", and names without a handler
    If,
    ElseIf,
    Else,
    End,
    WizardLoop,
    GoToLabel,
    SetVariable,
    TerminateInstall,
    WebMediaBlock,
    DisplayDialog,
    Plugin,
    Action,
};

// Whether the command takes part in the walk: switched off (flag "C" or named "Ignore"), active,
// or without a flag entry (an error once the walk reaches it).
enum class Activity : std::uint8_t { Active, SwitchedOff, FlagMissing };

struct PlannedCommand {
    Activity activity = Activity::Active;
    BlockRole role = BlockRole::None;
    CommandKind kind = CommandKind::NoEffect;
    const ActionHandler* handler = nullptr;  // for DisplayDialog and Action
};

std::vector<PlannedCommand> planCommands(const SetupDatabase& database, const ActionTable& actions);

// Whether the executor runs the command itself ("If", "Set Variable", "Label" ...) rather than
// through the action table.
bool isExecutorCommand(std::string_view name);

}  // namespace script
