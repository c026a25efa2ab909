#pragma once
#include <string>
#include <string_view>

#include "include/corvanta/plugin.h"

// The run-time work of the Eval plug-in: the variables' values put into the expression as
// literals, the expression evaluated, and the variables text returned with the result variable.
namespace plugins::eval {

// The new variables text: every variable but the result variable, each value in double quotes
// (inner quotes doubled), then the result variable with "TRUE", "FALSE" or "ERROR". Before the
// evaluation the progress callback gets 0 and "Eval"; when it answers 0 the variables text comes
// back unchanged. An expression that is no valid expression after the substitution shows
// "Invalid syntax: " and the expression in a message box owned by the window. At the end the
// callback gets 100 and "Eval".
std::string runEval(CorvantaWindow window, std::string_view variables, std::string_view parameters,
                    CorvantaProgressCallback progress);

}  // namespace plugins::eval
