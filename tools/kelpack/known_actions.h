#pragma once
#include <string_view>

namespace kelpack {

// Whether the setup program knows an action by this name (compared exactly, as it dispatches).
bool isBuiltInAction(std::string_view name);

}  // namespace kelpack
