#include "plugins/eval/eval_expression.h"

#include "platform/quoted_text.h"

#include <optional>
#include <string>

namespace plugins::eval {
namespace {

// Deeper nesting of parentheses is refused as an error rather than risking the stack.
constexpr int maxNesting = 256;

// A recursive-descent reader over one expression; nothing means a syntax error.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<bool> evalToken() {
        skipBlanks();
        if (atEnd()) return std::nullopt;
        if (text_[position_] == '(') {
            if (++depth_ > maxNesting) return std::nullopt;
            ++position_;
            const std::optional<bool> value = command();
            --depth_;
            skipBlanks();
            if (!value || atEnd() || text_[position_] != ')') return std::nullopt;
            ++position_;
            return value;
        }
        if (text_[position_] == '"') return comparison();
        return std::nullopt;
    }

    bool atEnd() const { return position_ >= text_.size(); }

private:
    std::optional<bool> command() {
        std::optional<bool> result = evalToken();
        if (!result) return std::nullopt;
        while (true) {
            skipBlanks();
            if (atEnd() || text_[position_] == ')') break;
            const std::string_view op = word();
            const std::optional<bool> next = evalToken();
            if (!next) return std::nullopt;
            if (op == "and") result = *result && *next;
            else if (op == "or") result = *result || *next;
            else return std::nullopt;
        }
        return result;
    }

    std::optional<bool> comparison() {
        const std::optional<std::string> left = literal();
        if (!left) return std::nullopt;
        skipBlanks();
        const std::string_view op = word();
        skipBlanks();
        if (atEnd() || text_[position_] != '"') return std::nullopt;
        const std::optional<std::string> right = literal();
        if (!right) return std::nullopt;
        // std::string compares as unsigned bytes (char_traits<char>::compare is memcmp-like).
        const int order = left->compare(*right);
        if (op == "=") return order == 0;
        if (op == "<>") return order != 0;
        if (op == "<") return order < 0;
        if (op == "<=") return order <= 0;
        if (op == ">") return order > 0;
        if (op == ">=") return order >= 0;
        return std::nullopt;
    }

    // A literal starting at its opening quote; nothing when its closing quote is missing.
    std::optional<std::string> literal() {
        std::string value;
        if (!platform::readQuotedText(text_, position_, value)) return std::nullopt;
        return value;
    }

    // An operator: the characters up to the next blank or double quote.
    std::string_view word() {
        const std::size_t start = position_;
        while (position_ < text_.size() && text_[position_] != ' ' && text_[position_] != '"') ++position_;
        return text_.substr(start, position_ - start);
    }

    void skipBlanks() {
        while (position_ < text_.size() && text_[position_] == ' ') ++position_;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    int depth_ = 0;
};

}  // namespace

Outcome evaluate(std::string_view expression) {
    const std::string whole = "(" + std::string(expression) + ")";
    Parser parser(whole);
    const std::optional<bool> value = parser.evalToken();
    if (!value || !parser.atEnd()) return Outcome::Error;
    return *value ? Outcome::True : Outcome::False;
}

const char* outcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::True: return "TRUE";
        case Outcome::False: return "FALSE";
        case Outcome::Error: return "ERROR";
    }
    return "ERROR";
}

}  // namespace plugins::eval
