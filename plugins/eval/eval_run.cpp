#include "plugins/eval/eval_run.h"

#include "platform/quoted_text.h"
#include "plugins/common/parameter_fields.h"
#include "plugins/common/text_replace.h"
#include "plugins/eval/eval_expression.h"

namespace plugins::eval {
namespace {

constexpr const char* actionName = "Eval";

std::string quoted(std::string_view value) {
    std::string text = "\"";
    for (const char c : value) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + '"';
}

// The variables text read pair by pair, the way this plug-in has always read it: a name runs to
// the next ","; a value starting with a double quote runs to its closing quote (a doubled quote
// inside stands for one) and what follows up to the next "," is passed over; another value runs to
// the next ",".
class VariablePairs {
public:
    explicit VariablePairs(std::string_view text) : text_(text) {}

    bool next(std::string& name, std::string& value) {
        if (position_ >= text_.size()) return false;
        name = upTo(',');
        value.clear();
        if (position_ < text_.size() && text_[position_] == '"') {
            quotedValue(value);
            upTo(',');
        } else {
            value = upTo(',');
        }
        return true;
    }

private:
    // The text up to the character (or the end), moving past the character.
    std::string upTo(char end) {
        const std::size_t found = text_.find(end, position_);
        const std::size_t stop = found == std::string_view::npos ? text_.size() : found;
        std::string piece(text_.substr(position_, stop - position_));
        position_ = found == std::string_view::npos ? text_.size() : found + 1;
        return piece;
    }

    void quotedValue(std::string& value) { platform::readQuotedText(text_, position_, value); }

    std::string_view text_;
    std::size_t position_ = 0;
};

void appendPair(std::string& list, std::string_view name, std::string_view value) {
    if (!list.empty()) list += ',';
    list.append(name);
    list += ',';
    list += quoted(value);
}

}  // namespace

std::string runEval(CorvantaWindow window, std::string_view variables, std::string_view parameters,
                    CorvantaProgressCallback progress) {
    if (progress && progress(0, actionName) == 0) return std::string(variables);

    const std::vector<std::string> fields = takeFields(parameters, 2);
    std::string expression = fields[0];
    const std::string resultName = asciiUpper(fields[1]);

    std::string list;
    VariablePairs pairs(variables);
    std::string name, value;
    while (pairs.next(name, value)) {
        // The value goes in as it is: a double quote inside it ends the literal early.
        if (!name.empty()) expression = replaceAllIgnoringCase(expression, "$" + name + "$", '"' + value + '"');
        if (name != resultName) appendPair(list, name, value);
    }

    const Outcome outcome = evaluate(expression);
    if (outcome == Outcome::Error)
        corvanta_message_box(window, ("Invalid syntax: " + expression).c_str(), actionName, CORVANTA_MB_OK);
    appendPair(list, resultName, outcomeText(outcome));

    if (progress) progress(100, actionName);
    return list;
}

}  // namespace plugins::eval
