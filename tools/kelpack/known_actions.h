#pragma once
#include <span>
#include <string_view>

namespace kelpack {

// The setup program's own action names, as it dispatches them (compared exactly).
std::span<const std::string_view> builtInActionNames();
bool isBuiltInAction(std::string_view name);

}  // namespace kelpack
