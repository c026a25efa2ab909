#include "script/executor/action_context.h"

#include <charconv>

#include "platform/ascii_text.h"
#include "script/executor/script_error.h"

namespace script {

ActionContext::ActionContext(Session& session, ExecutorState& state, VariableStore& variables,
                             std::size_t commandIndex)
    : session_(session), state_(state), variables_(variables), index_(commandIndex) {}

const std::string& ActionContext::actionName() const { return session_.database.script.commandNames.at(index_); }
const std::string& ActionContext::identifier() const { return session_.database.script.identifiers.at(index_); }
const std::string& ActionContext::mediaFolder() const { return session_.database.script.commandMedia.at(index_); }

std::string ActionContext::text(int n) const { return session_.database.script.parameters.lookup(identifier(), n); }
std::string ActionContext::substituted(int n) const { return variables_.substitute(text(n)); }
std::string ActionContext::path(int n) const { return variables_.substitutePath(text(n)); }
bool ActionContext::flag(int n) const { return textToBoolean(text(n)); }
bool ActionContext::substitutedFlag(int n) const { return textToBoolean(substituted(n)); }
std::int32_t ActionContext::number(int n) const { return integerOrThrow(text(n)); }
std::int32_t ActionContext::substitutedNumber(int n) const { return integerOrThrow(substituted(n)); }

std::string ActionContext::resultVariable(int n) const {
    std::string name = text(n);
    if (!name.empty() && !variables_.isDefined(name)) variables_.define(platform::asciiUpperCase(name), "");
    return name;
}

std::string ActionContext::resultReference(int n) const {
    const std::string line = text(n);
    const std::string stripped = stripReference(line);
    const std::string name = platform::asciiUpperCase(stripped.empty() ? line : stripped);
    if (!name.empty() && !variables_.isDefined(name)) variables_.define(name, "");
    return name;
}

void ActionContext::setResult(const std::string& name, std::string_view value) const {
    if (!name.empty()) variables_.set(name, value);
}

namespace {

template <typename Integer>
std::optional<Integer> textToSignedInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && text.front() == '+')) return std::nullopt;
    Integer value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> textToInteger(std::string_view text) { return textToSignedInteger<std::int32_t>(text); }

std::optional<std::int64_t> textToInteger64(std::string_view text) { return textToSignedInteger<std::int64_t>(text); }

std::int32_t integerOrThrow(std::string_view text) {
    if (const auto value = textToInteger(text)) return *value;
    throw ScriptError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace script
