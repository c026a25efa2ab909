#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "script/executor/script_model.h"

namespace script {

// The labels of a script: upper-cased name -> 0-based position of its "Label" command.
class LabelTable {
public:
    void clear() { positions_.clear(); }
    // False when the name (any letter case) is already in the table; the first position stays.
    bool add(std::string_view name, std::size_t position);
    bool contains(std::string_view name) const;
    std::optional<std::size_t> positionOf(std::string_view name) const;

    // Clears the table and adds every "Label" command of the script, whatever its flag, with
    // parameter 1 as its name.
    void rebuild(const ScriptModel& script);

private:
    std::unordered_map<std::string, std::size_t> positions_;
};

}  // namespace script
