#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace script {

// The argument vector of a program started directly: the argument text split as a Windows
// program would split it; an argument that is a whole absolute Windows path ("C:\...", "z:\...")
// becomes its native path, since the program is a Linux program. Other arguments pass unchanged.
std::vector<std::string> programArguments(std::string_view argumentText);

}  // namespace script
