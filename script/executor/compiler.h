#pragma once
#include <string>

#include "script/executor/label_table.h"
#include "script/executor/script_model.h"
#include "script/executor/variable_store.h"

namespace script {

struct CompileResult {
    int position = -1;  // -1 when the script is valid, else the 0-based position of the failing command
    std::string message;

    bool succeeded() const { return position < 0; }
    // "line N: message" with N = position + 1, as tools report it; the message alone on success.
    std::string lineText() const;
};

// Checks the whole script and stops at the first error: block structure, labels, per-action
// parameter rules (following the script from top to bottom so that every variable a condition
// reads is defined by then), Wizard Loop contents. Clears the store and leaves it holding the
// predefined names and every variable the script defines, all empty; fills the label table with
// the Label names. A parameter lookup past the end of the parameter list raises ScriptError.
CompileResult compileScript(const ScriptModel& script, VariableStore& variables, LabelTable& labels);

}  // namespace script
