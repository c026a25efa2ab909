/*
 * Turns the component model into what a features page shows: tree nodes, check-list items and the
 * info texts chosen by a control's Tag. featureTreeNodes splits each component name on "\" and
 * reuses a node whenever the same parent already has a part with the same upper-cased text, so
 * components share their common levels. checkListItems keeps only top-level names.
 */
#include "dialogs/logic/feature_nodes.h"

#include <map>

#include "platform/ascii_text.h"
#include "script/actions/components/size_format.h"

namespace dialogs {
namespace {

enum InfoTag { descriptionTag = 2, componentSizeTag = 3, requiredSpaceTag = 4, freeSpaceTag = 5, remainingSpaceTag = 6 };

bool isPredefined(std::string_view name) { return platform::equalsIgnoringCase(name, script::predefinedComponentName); }

}  // namespace

std::vector<FeatureNode> featureTreeNodes(const script::ComponentModel& model) {
    std::vector<FeatureNode> nodes;
    // (parent node, upper-cased text) -> node, so that parts match without regard to letter case.
    std::map<std::pair<int, std::string>, std::size_t> nodeOf;
    for (std::size_t component = 0; component < model.count(); ++component) {
        const std::string& name = model.name(component);
        if (isPredefined(name)) continue;
        int parent = -1;
        std::size_t partStart = 0;
        while (true) {
            const std::size_t separator = name.find('\\', partStart);
            // When no "\" follows, separator is npos and the length wraps to a huge count, so
            // substr takes the rest of the name.
            const std::string_view part = std::string_view(name).substr(partStart, separator - partStart);
            // Keyed by parent, so "Tools\Docs" and "TOOLS\Extra" share one "Tools" node, which
            // keeps the spelling met first.
            const auto [found, added] = nodeOf.try_emplace({parent, platform::asciiUpperCase(part)}, nodes.size());
            if (added) nodes.push_back({std::string(part), parent, 0, 0});
            parent = static_cast<int>(found->second);
            if (separator == std::string::npos) break;
            partStart = separator + 1;
        }
        // parent now indexes the last part's node; stored 1-based so 0 still marks a level-only
        // node. For "A\B" as component 0, node B gets component 1. A later name that matches
        // case-insensitively overwrites it.
        nodes[static_cast<std::size_t>(parent)].component = component + 1;
        nodes[static_cast<std::size_t>(parent)].image = model.state(component) == "TRUE" ? 1 : 0;
    }
    return nodes;
}

std::vector<std::pair<std::string, bool>> checkListItems(const script::ComponentModel& model) {
    std::vector<std::pair<std::string, bool>> items;
    for (std::size_t component = 0; component < model.count(); ++component) {
        const std::string& name = model.name(component);
        if (isPredefined(name) || name.find('\\') != std::string::npos) continue;
        items.emplace_back(name, model.state(component) == "TRUE");
    }
    return items;
}

std::optional<std::string> infoText(int tag, const std::string& selectedComponent, const script::ComponentModel& model,
                                    const script::VariableStore& variables) {
    switch (tag) {
    case descriptionTag: return script::decodeLineBreaks(model.description(selectedComponent));
    case componentSizeTag: return script::formatSize(model.componentSize(selectedComponent));
    case requiredSpaceTag: return script::formatSize(model.requiredSpace());
    case freeSpaceTag: return script::formatSize(model.freeSpace(variables));
    case remainingSpaceTag: return script::formatSize(model.remainingSpace(variables));
    // Tags outside 2..6 give nullopt, so a caller can tell non-info controls apart.
    default: return std::nullopt;
    }
}

}  // namespace dialogs
