#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// One line of a dialog's rules: IF component.property = value (or <>) THEN component2.property2 := value2.
struct DialogRule {
    std::string component, property;
    bool notEqual = false;  // " <> " instead of " = "
    std::string value;
    std::string component2, property2, value2;
};

// Splits a rule line the way the host does: the first four characters skipped, then each piece
// taken from the front up to its delimiter. A malformed line gives pieces that simply match nothing.
DialogRule parseRule(std::string_view line);

// Display text of a component's property; nullopt (read as "") when either does not exist.
using PropertyReader = std::function<std::optional<std::string>(const std::string& component, const std::string& property)>;
// Assigns display text to a component's property; unknown components or properties are ignored.
using PropertyWriter = std::function<void(const std::string& component, const std::string& property, const std::string& value)>;

// Runs every rule in order, each once; a rule may change what a later rule reads. Values compare
// case-sensitively.
void applyRules(const std::vector<std::string>& ruleLines, const PropertyReader& read, const PropertyWriter& write);

}  // namespace dialogs
