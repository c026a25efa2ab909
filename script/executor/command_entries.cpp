#include "script/executor/command_entries.h"

#include <vector>

#include "script/executor/script_error.h"

namespace script {
namespace {

void requireEntry(const std::vector<std::string>& list, std::size_t index, const char* listName) {
    if (index >= list.size())
        throw ScriptError(std::string("The ") + listName + " list of the setup database has no entry for this command (it holds " +
                          std::to_string(list.size()) + " entries)");
}

}  // namespace

std::string parameterOf(const ScriptModel& script, std::size_t index, int n) {
    if (index >= script.identifiers.size()) return {};
    return script.parameters.lookup(script.identifiers[index], n);
}

bool isSwitchedOff(const ScriptModel& script, std::size_t index) {
    return index < script.flags.size() && script.flags[index] == "C";
}

const std::string& flagEntry(const ScriptModel& script, std::size_t index) {
    requireEntry(script.flags, index, "flag");
    return script.flags[index];
}

void requireEntries(const ScriptModel& script, std::size_t index) {
    requireEntry(script.identifiers, index, "identifier");
    requireEntry(script.flags, index, "flag");
    requireEntry(script.commandMedia, index, "command media");
}

}  // namespace script
