#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/actions/components/component_model.h"

namespace dialogs {

// One node of the feature tree, in creation order; parents come before their children.
struct FeatureNode {
    std::string text;
    int parent = -1;            // index into the node list, -1 for a top-level node
    std::size_t component = 0;  // 1-based index of the component it carries, 0 for a level-only node
    int image = 0;              // 1 when the component's state is exactly "TRUE", else 0
};

// The nodes of the feature tree for the components in list order, the predefined one left out;
// name parts separated by "\" and matched without regard to letter case.
std::vector<FeatureNode> featureTreeNodes(const script::ComponentModel& model);

// The items of the component check list: (name, checked) of every component except the predefined
// one and names containing "\"; checked when the state is exactly "TRUE".
std::vector<std::pair<std::string, bool>> checkListItems(const script::ComponentModel& model);

// The info texts of a page by Tag (2..6) for the selected component: description with "$NEWLINE$"
// turned into a line break, size, required, free and remaining space, formatted. nullopt for other tags.
std::optional<std::string> infoText(int tag, const std::string& selectedComponent, const script::ComponentModel& model,
                                    const script::VariableStore& variables);

}  // namespace dialogs
