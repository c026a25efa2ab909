#include "script/executor/action_table.h"

#include <stdexcept>

namespace script {

void ActionTable::add(std::string name, ActionHandler handler) {
    const auto [position, added] = handlers_.emplace(std::move(name), std::move(handler));
    if (!added) throw std::logic_error("Action \"" + position->first + "\" is registered twice");
}

void ActionTable::replace(std::string name, ActionHandler handler) {
    handlers_.insert_or_assign(std::move(name), std::move(handler));
}

const ActionHandler* ActionTable::find(std::string_view name) const {
    const auto found = handlers_.find(std::string(name));
    return found == handlers_.end() ? nullptr : &found->second;
}

}  // namespace script
