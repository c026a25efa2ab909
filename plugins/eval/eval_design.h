#pragma once
#include <string>
#include <string_view>

// The design-time rules of the Eval plug-in. Its parameter text is the expression, "^|^" and the
// result variable's name.
namespace plugins::eval {

struct EvalParameters {
    std::string expression;
    std::string resultVariable;
};

// The expression up to the first "^|^"; the name up to the next one (or the rest).
EvalParameters splitParameters(std::string_view parameters);
std::string joinParameters(const EvalParameters& parameters);

// Blanks, tabs, CR and LF removed at both ends; every inner run of them reduced to its first.
std::string normalizedVariableName(std::string_view name);

// The editor's check: with every "$" turned into a double quote ($A$ becomes the literal A), the
// expression must be valid.
bool syntaxValid(std::string_view expression);

// The one-line description of a command: name + " = " + expression.
std::string describe(std::string_view parameters);

}  // namespace plugins::eval
