#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "script/actions/strings/string_action_handlers.h"

namespace script {
namespace {

enum Operator { add = 0, subtract = 1, multiply = 2, divide = 3 };

// Signed 32-bit arithmetic: add, subtract and multiply wrap around modulo 2^32, divide truncates
// toward zero. Nothing for division by zero, for the one quotient that does not fit and for an
// unknown operator.
std::optional<std::int32_t> calculate(std::int32_t left, std::int32_t right, std::int32_t operation) {
    const auto wrapped = [](std::int64_t value) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    };
    switch (operation) {
    case add: return wrapped(std::int64_t{left} + right);
    case subtract: return wrapped(std::int64_t{left} - right);
    case multiply: return wrapped(std::int64_t{left} * right);
    case divide:
        if (right == 0 || (left == std::numeric_limits<std::int32_t>::min() && right == -1)) return std::nullopt;
        return left / right;
    default: return std::nullopt;
    }
}

}  // namespace

void runMathematics(ActionContext& context) {
    const std::string resultName = context.resultVariable(4);
    // Any failure of the calculation, a parameter that is no integer included, stores the empty text.
    std::string result;
    const auto left = textToInteger(context.substituted(1));
    const auto right = textToInteger(context.substituted(2));
    const auto operation = textToInteger(context.text(3));
    if (left && right && operation)
        if (const auto value = calculate(*left, *right, *operation)) result = std::to_string(*value);
    context.setResult(resultName, result);
}

}  // namespace script
