#pragma once
#include <cstddef>
#include <string>

#include "script/executor/script_model.h"

// The entries of the parallel lists that belong to one command. The command name list sets the
// number of commands; the other lists may be shorter in a damaged database.
namespace script {

// Parameter n of command i; the empty text when the command has no identifier entry (the walk
// reports the missing entry when it reaches the command).
std::string parameterOf(const ScriptModel& script, std::size_t index, int n);

// Whether command i is switched off (flag "C"); a missing flag entry counts as active.
bool isSwitchedOff(const ScriptModel& script, std::size_t index);

// The flag of command i; ScriptError when the flag list has no entry for it.
const std::string& flagEntry(const ScriptModel& script, std::size_t index);

// ScriptError naming the list when the identifier, flag or command media list has no entry for
// command i.
void requireEntries(const ScriptModel& script, std::size_t index);

}  // namespace script
