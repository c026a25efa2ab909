#pragma once
#include <optional>
#include <string>

#include "include/corvanta/plugin.h"

namespace plugins::editfile {

// Shows the EditFile editor (dialog 3001) modally, owned by the window, for a parameter text; the
// new parameter text on OK (the edits taken as typed), nothing on Cancel. Needs the GUI thread of
// a QApplication.
std::optional<std::string> editParameters(CorvantaWindow owner, const std::string& parameters);

}  // namespace plugins::editfile
