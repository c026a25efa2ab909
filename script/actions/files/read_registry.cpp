#include <array>
#include <cstdint>
#include <optional>

#include "platform/registry/registry.h"
#include "script/actions/files/file_action_handlers.h"

namespace script {
namespace {

namespace registry = platform::registry;

// Root key codes as the authoring tool writes them; other codes name no root.
std::optional<registry::Hive> rootKey(std::int32_t code) {
    static constexpr std::array hives{registry::Hive::ClassesRoot, registry::Hive::CurrentUser,
                                      registry::Hive::LocalMachine, registry::Hive::Users,
                                      registry::Hive::CurrentConfig};
    if (code < 0 || code >= static_cast<std::int32_t>(hives.size())) return std::nullopt;
    return hives[static_cast<std::size_t>(code)];
}

// A string value unchanged, a 32-bit number in signed decimal; other types read as empty.
std::string valueText(const registry::Value& value) {
    if (value.type == registry::ValueType::String) return value.asString();
    if (value.type == registry::ValueType::DWord) return std::to_string(static_cast<std::int32_t>(value.asDWord()));
    return {};
}

}  // namespace

// The result is empty whenever the key or value cannot be read, and for root codes outside 0-4.
void runReadRegistry(ActionContext& context) {
    const std::string resultName = context.resultVariable(1);
    const auto hive = rootKey(context.number(2));
    std::string result;
    if (hive) {
        try {
            if (const auto value = registry::readValue(*hive, context.path(3), context.path(4))) result = valueText(*value);
        } catch (const platform::PlatformError&) {
            // An unreadable store reads as a missing value.
        }
    }
    context.setResult(resultName, result);
}

}  // namespace script
