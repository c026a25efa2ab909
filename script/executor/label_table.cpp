#include "script/executor/label_table.h"

#include "platform/ascii_text.h"
#include "script/executor/command_entries.h"

namespace script {

bool LabelTable::add(std::string_view name, std::size_t position) {
    return positions_.try_emplace(platform::asciiUpperCase(name), position).second;
}

bool LabelTable::contains(std::string_view name) const { return positionOf(name).has_value(); }

std::optional<std::size_t> LabelTable::positionOf(std::string_view name) const {
    const auto found = positions_.find(platform::asciiUpperCase(name));
    if (found == positions_.end()) return std::nullopt;
    return found->second;
}

void LabelTable::rebuild(const ScriptModel& script) {
    clear();
    for (std::size_t i = 0; i < script.commandCount(); ++i)
        if (script.commandNames[i] == "Label") add(parameterOf(script, i, 1), i);
}

}  // namespace script
