#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// One node of a tree view's designed items, with its children.
struct TreeNodeData {
    std::string text;
    std::vector<TreeNodeData> children;
};

// Items.Data of a tree view as the designer writes it: a 32-bit node count, then each top-level
// node depth first as a 32-bit record size, the image, selected image, state and overlay indexes,
// a pointer-sized data field and the child count (32 bits each), and the text as a short string.
// Nothing when the data is cut short or does not add up.
std::optional<std::vector<TreeNodeData>> readTreeItemsData(std::string_view data);

}  // namespace dialogs
