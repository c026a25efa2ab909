#pragma once
#include <optional>
#include <string>

namespace dialogs {

// The folder browser of a GUI run: owner window handle (0 = none), title -> the chosen folder as a
// Windows path, nothing when the user cancels. GUI thread only.
std::optional<std::string> browseForFolder(unsigned long long owner, const std::string& title);

}  // namespace dialogs
