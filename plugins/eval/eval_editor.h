#pragma once
#include <optional>
#include <string>

#include "include/corvanta/plugin.h"

namespace plugins::eval {

// Shows the Eval editor (dialog 3001) modally, owned by the window, for a parameter text. OK
// checks the expression ("Invalid syntax." keeps the dialog open) and gives the new parameter
// text; Cancel gives nothing. Needs the GUI thread of a QApplication.
std::optional<std::string> editParameters(CorvantaWindow owner, const std::string& parameters);

}  // namespace plugins::eval
