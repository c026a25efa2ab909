#pragma once
#include <string_view>

namespace kelpack {

// Whether an action by this name is one of the setup program's own (compared exactly, as it
// dispatches), whether or not this build carries it out yet.
bool isBuiltInAction(std::string_view name);

// Whether this build of the setup program carries the action out: the executor's own commands and
// the actions it has a handler for. Any other command does nothing when it runs.
bool isCarriedOut(std::string_view name);

}  // namespace kelpack
