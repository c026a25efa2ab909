#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/executor/executor_state.h"
#include "script/executor/session.h"
#include "script/executor/variable_store.h"

namespace script {

// What an action handler sees of the command it runs: its parameters in the forms the actions
// use, the variable store, the session and the executor's state.
class ActionContext {
public:
    ActionContext(Session& session, ExecutorState& state, VariableStore& variables, std::size_t commandIndex);

    std::size_t commandIndex() const { return index_; }  // 0-based position in the script
    const std::string& actionName() const;
    const std::string& identifier() const;
    const std::string& mediaFolder() const;

    // Parameter n (1 = the first line after the identifier line), in its forms:
    std::string text(int n) const;         // the line exactly as stored
    std::string substituted(int n) const;  // the line with its variable references replaced
    std::string path(int n) const;         // substituted, doubled backslashes collapsed
    bool flag(int n) const;                // "TRUE" in any letter case or "-1"
    bool substitutedFlag(int n) const;
    std::int32_t number(int n) const;      // ScriptError when the line is no 32-bit integer
    std::int32_t substitutedNumber(int n) const;

    // A result variable: the line names the variable as stored; a name that is not defined is
    // defined upper-cased with an empty value. Returns the name, "" for an empty line.
    std::string resultVariable(int n) const;
    // A result reference: "$NAME$" or NAME; the upper-cased name, defined with an empty value.
    std::string resultReference(int n) const;
    // Sets a result variable named by resultVariable / resultReference; nothing for "".
    void setResult(const std::string& name, std::string_view value) const;

    VariableStore& variables() const { return variables_; }
    Session& session() const { return session_; }
    ExecutorState& state() const { return state_; }
    bool silent() const { return session_.environment.silent; }

private:
    Session& session_;
    ExecutorState& state_;
    VariableStore& variables_;
    std::size_t index_;
};

// A text read as a signed 32-bit decimal integer: an optional sign and digits, nothing else.
std::optional<std::int32_t> textToInteger(std::string_view text);
// The same form read as a signed 64-bit integer (byte counts).
std::optional<std::int64_t> textToInteger64(std::string_view text);
// As textToInteger, raising ScriptError "'text' is not a valid integer value" otherwise.
std::int32_t integerOrThrow(std::string_view text);

}  // namespace script
