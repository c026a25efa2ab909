#include "script/actions/builtin_actions.h"
#include "script/actions/changes/change_action_handlers.h"
#include "script/actions/changes/change_hooks.h"
#include "script/actions/changes/change_key.h"
#include "script/actions/changes/deferred_change_actions.h"
#include "script/actions/changes/property_queue.h"

namespace script {

void registerChangeActions(ActionTable& table) {
    for (const DeferredChangeAction& action : deferredChangeActions()) table.add(std::string(action.name), runDeferredChange);
    table.add("Delete Registry", runDeleteRegistry);
    table.add("Generate Native Images", runGenerateNativeImages);
}

ExecutorHooks changeHooks() {
    ExecutorHooks hooks;
    hooks.changeKey = [](const ActionContext& command) -> std::optional<std::string> {
        std::string key = changeKey(command);
        if (key.empty()) return std::nullopt;
        return key;
    };
    hooks.queueProperty = [](const std::string& name, const std::string& value) { queueProperty(name, value); };
    return hooks;
}

}  // namespace script
