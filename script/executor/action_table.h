#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "script/executor/action_context.h"

namespace script {

using ActionHandler = std::function<void(ActionContext&)>;

// The dispatch table: built-in action name (compared exactly) -> handler. Each action family
// registers its own handlers; the executor knows only its control-flow commands.
class ActionTable {
public:
    // A name registered twice is a programming error (std::logic_error).
    void add(std::string name, ActionHandler handler);
    // Adds the handler, or puts it in place of the one registered under the name.
    void replace(std::string name, ActionHandler handler);
    // nullptr for a name without handler (such a command has no effect).
    const ActionHandler* find(std::string_view name) const;

private:
    std::unordered_map<std::string, ActionHandler> handlers_;
};

}  // namespace script
