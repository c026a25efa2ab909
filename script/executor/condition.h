#pragma once
#include <string_view>

#include "script/executor/action_context.h"

namespace script {

// The condition of an "If" or "Else If": parameter 1 names the variable (reference or bare name),
// 2 is the operator code ("0" equal, "1" contains, "2" greater), 3 the value (a reference reads
// that variable, anything else is taken literally), 4 negates. Undefined variables raise message 9.
bool evaluateCondition(const ActionContext& command);

// One comparison: as numbers when both operands are 32-bit integers, otherwise as texts
// (case-sensitive, byte order). Unknown operator codes give false.
bool compareOperands(std::string_view left, std::string_view operatorCode, std::string_view right);

}  // namespace script
