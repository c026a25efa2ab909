#pragma once
#include <string>
#include <vector>

namespace dialogs {

// Sorts list items as sorted list and combo boxes keep them: letter case ignored, stable.
void sortItems(std::vector<std::string>& items);

}  // namespace dialogs
