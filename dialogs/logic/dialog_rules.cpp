#include "dialogs/logic/dialog_rules.h"

namespace dialogs {
namespace {

constexpr std::size_t skippedLeadingCharacters = 4;  // "IF (" as the authoring side writes it
constexpr std::string_view notEqualOperator = " <> ";
constexpr std::string_view equalOperator = " = ";
constexpr std::string_view thenSeparator = ")  THEN  ";
constexpr std::string_view assignOperator = " := ";

// Removes the text up to the delimiter, and the delimiter, from the front of rest and returns that
// text. Without the delimiter the whole rest is taken, so the later pieces come out empty.
std::string takePiece(std::string_view& rest, std::string_view delimiter) {
    const std::size_t at = rest.find(delimiter);
    if (at == std::string_view::npos) {
        std::string piece(rest);
        rest = {};
        return piece;
    }
    std::string piece(rest.substr(0, at));
    rest.remove_prefix(at + delimiter.size());
    return piece;
}

}  // namespace

DialogRule parseRule(std::string_view line) {
    std::string_view rest = line.size() > skippedLeadingCharacters ? line.substr(skippedLeadingCharacters) : "";
    DialogRule rule;
    rule.notEqual = rest.find(notEqualOperator) != std::string_view::npos;
    rule.component = takePiece(rest, ".");
    rule.property = takePiece(rest, rule.notEqual ? notEqualOperator : equalOperator);
    rule.value = takePiece(rest, thenSeparator);
    rule.component2 = takePiece(rest, ".");
    rule.property2 = takePiece(rest, assignOperator);
    rule.value2 = takePiece(rest, ";");
    return rule;
}

void applyRules(const std::vector<std::string>& ruleLines, const PropertyReader& read, const PropertyWriter& write) {
    for (const std::string& line : ruleLines) {
        const DialogRule rule = parseRule(line);
        const std::string current = read(rule.component, rule.property).value_or("");
        if ((current == rule.value) != rule.notEqual) write(rule.component2, rule.property2, rule.value2);
    }
}

}  // namespace dialogs
