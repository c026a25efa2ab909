#include "script/executor/condition.h"

#include <string>

namespace script {
namespace {

// The value of a variable named "$NAME$" or NAME.
std::string variableValue(const VariableStore& variables, const std::string& text) {
    const std::string stripped = stripReference(text);
    return variables.get(stripped.empty() ? text : stripped);
}

}  // namespace

bool compareOperands(std::string_view left, std::string_view operatorCode, std::string_view right) {
    const auto leftNumber = textToInteger(left);
    const auto rightNumber = textToInteger(right);
    const bool numeric = leftNumber && rightNumber;
    if (operatorCode == "0") return numeric ? *leftNumber == *rightNumber : left == right;
    if (operatorCode == "1") return numeric ? *leftNumber == *rightNumber : left.find(right) != std::string_view::npos;
    if (operatorCode == "2") return numeric ? *leftNumber > *rightNumber : left > right;
    return false;
}

bool evaluateCondition(const ActionContext& command) {
    const VariableStore& variables = command.variables();
    const std::string left = variableValue(variables, command.text(1));
    const std::string valueText = command.text(3);
    const std::string valueReference = stripReference(valueText);
    const std::string right = valueReference.empty() ? valueText : variables.get(valueReference);
    const bool result = compareOperands(left, command.text(2), right);
    return command.flag(4) ? !result : result;
}

}  // namespace script
