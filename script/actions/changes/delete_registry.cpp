#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/registry/registry.h"
#include "script/actions/changes/change_action_handlers.h"

namespace script {
namespace {

namespace registry = platform::registry;

// Root key codes as the authoring tool writes them; any other text keeps the current user.
registry::Hive rootKey(const std::string& code) {
    static constexpr std::array hives{registry::Hive::ClassesRoot, registry::Hive::CurrentUser,
                                      registry::Hive::LocalMachine, registry::Hive::Users,
                                      registry::Hive::CurrentConfig};
    const auto number = textToInteger(code);
    if (!number || *number < 0 || *number >= static_cast<std::int32_t>(hives.size())) return registry::Hive::CurrentUser;
    return hives[static_cast<std::size_t>(*number)];
}

}  // namespace

// Acts at once: deletes a key with its subkeys, or one value of a key that exists. Nothing that
// goes wrong stops the script.
void runDeleteRegistry(ActionContext& command) {
    try {
        const registry::Hive hive = rootKey(command.text(1));
        const std::string keyPath = command.path(2);
        if (command.flag(4)) {
            registry::deleteKey(hive, keyPath);
        } else if (registry::keyExists(hive, keyPath)) {
            registry::deleteValue(hive, keyPath, command.path(3));
        }
    } catch (const std::exception&) {
        // A missing key or value, a store this process may not change, a short parameter list.
    }
}

}  // namespace script
