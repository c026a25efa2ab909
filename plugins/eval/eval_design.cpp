/*
 * Design-time helpers of the Eval plug-in: they split and join its two-field parameter text, tidy
 * a variable name, check an expression's syntax through evaluate and describe a command in one
 * line.
 */
#include "plugins/eval/eval_design.h"

#include <vector>

#include "plugins/common/parameter_fields.h"
#include "plugins/eval/eval_expression.h"

namespace plugins::eval {
namespace {

bool isSpacing(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

EvalParameters splitParameters(std::string_view parameters) {
    std::vector<std::string> fields = takeFields(parameters, 2);
    // takeFields returns exactly two fields, so both moves are in range; text after a second
    // separator is dropped.
    return {std::move(fields[0]), std::move(fields[1])};
}

std::string joinParameters(const EvalParameters& parameters) {
    return joinFields({parameters.expression, parameters.resultVariable});
}

std::string normalizedVariableName(std::string_view name) {
    std::size_t begin = 0, end = name.size();
    while (begin < end && isSpacing(name[begin])) ++begin;
    while (end > begin && isSpacing(name[end - 1])) --end;
    std::string result;
    for (std::size_t i = begin; i < end; ++i)
        if (!isSpacing(name[i]) || !isSpacing(name[i - 1])) result += name[i];
    return result;
}

bool syntaxValid(std::string_view expression) {
    std::string literals(expression);
    for (char& c : literals)
        if (c == '$') c = '"';
    return evaluate(literals) != Outcome::Error;
}

std::string describe(std::string_view parameters) {
    const EvalParameters split = splitParameters(parameters);
    return split.resultVariable + " = " + split.expression;
}

}  // namespace plugins::eval
