#include "tools/kelpack/deferred_changes.h"

#include <algorithm>

#include "script/actions/changes/change_key.h"
#include "script/executor/action_context.h"
#include "script/executor/script_error.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

// Parameters a deferred change may use: the key parameters (15 at most), which hold the exported ones.
constexpr int parametersKept = 15;

}  // namespace

const std::string& DeferredChange::parameter(std::size_t n) const {
    static const std::string none;
    return n >= 1 && n <= parameters.size() ? parameters[n - 1] : none;
}

std::vector<DeferredChange> deferredChanges(const script::SetupDatabase& database, const CommandPlace& placeOf) {
    script::Session session{database, {}, {}, {}, {}, {}};
    script::ExecutorState state;
    script::VariableStore variables;
    script::changeKeyRegister().clear();
    std::vector<DeferredChange> changes;
    const script::ScriptModel& model = database.script;
    const std::size_t withIdentifier = std::min(model.commandCount(), model.identifiers.size());
    for (std::size_t i = 0; i < withIdentifier; ++i) {
        const script::ActionContext command(session, state, variables, i);
        std::string key;
        try {
            key = script::changeKey(command);
        } catch (const script::ScriptError& error) {
            throw PackError(placeOf(i) + ": " + command.actionName() + ": " + error.what());
        }
        if (key.empty()) continue;
        DeferredChange change{i, command.actionName(), std::move(key), {}};
        // A command's block may end before the last parameter kept; the rest read as empty.
        try {
            for (int n = 1; n <= parametersKept; ++n) change.parameters.push_back(command.text(n));
        } catch (const script::ScriptError&) {
        }
        changes.push_back(std::move(change));
    }
    script::changeKeyRegister().clear();
    return changes;
}

}  // namespace kelpack
