/*
 * Expands formatted text in a single pass with one shared position. expand copies characters until
 * it reaches a "[" or a closing "]". bracket handles the four-character escape or recurses into
 * expand for nested brackets. resolve then maps each bracket's finished content to a value through
 * the FormatContext callbacks. A resolved value is appended directly and never scanned again.
 */
#include "installer/msi/engine/formatted_text.h"

namespace installer::msi {
namespace {

class Formatter {
public:
    Formatter(std::string_view text, const FormatContext& context) : text_(text), context_(context) {}

    // At top level expand always returns a value; value_or only unwraps it.
    std::string run() { return expand(false).value_or(""); }

private:
    // Beyond 64 nested brackets, the rest of the text is kept as written.
    static constexpr int maximumDepth = 64;

    // Expands from the current position up to the "]" closing a bracket (inside one) or the end.
    // Nothing when inside a bracket and the end comes first.
    std::optional<std::string> expand(bool insideBracket) {
        std::string result;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == ']' && insideBracket) {
                ++position_;
                return result;
            }
            if (c == '[') {
                result += bracket();
                continue;
            }
            result += c;
            ++position_;
        }
        if (insideBracket) return std::nullopt;
        return result;
    }

    std::string bracket() {
        const std::size_t start = position_;
        // The exact form "[\c]" is taken without recursion. For example, "[\]]" yields "]", which
        // a nested expand would otherwise treat as a closing bracket.
        if (position_ + 3 < text_.size() && text_[position_ + 1] == '\\' && text_[position_ + 3] == ']') {
            position_ += 4;
            return std::string(1, text_[start + 2]);
        }
        ++position_;
        if (++depth_ > maximumDepth) {
            position_ = text_.size();
            return std::string(text_.substr(start));
        }
        const auto inner = expand(true);
        --depth_;
        if (!inner) {  // no closing bracket: the rest stays as written
            position_ = text_.size();
            return std::string(text_.substr(start));
        }
        // The inner text is already expanded: with property A set to "B", "[[A]]" resolves the
        // property named B.
        return resolve(*inner);
    }

    std::string resolve(const std::string& content) const {
        if (content.empty()) return {};
        if (content == "~") return std::string(1, '\0');
        const std::string_view rest = std::string_view(content).substr(1);
        switch (content[0]) {
            case '\\':
                // Reached when the escape is not exactly four characters: "[\ab]" yields only "a".
                return std::string(rest.substr(0, 1));
            case '%':
                // A missing callback or an undefined variable yields an empty string.
                return context_.environment ? context_.environment(rest).value_or("") : "";
            case '#':
            case '!':
                return context_.filePath ? context_.filePath(rest) : "";
            case '$':
                return context_.componentFolder ? context_.componentFolder(rest) : "";
            default:
                break;
        }
        if (content.find_first_not_of("0123456789") == std::string::npos) return {};  // record fields: none here
        // Anything else, including directory keys, goes to the property callback.
        return context_.property ? context_.property(content) : "";
    }

    std::string_view text_;
    const FormatContext& context_;
    std::size_t position_ = 0;
    // The current bracket nesting level, checked against maximumDepth.
    int depth_ = 0;
};

}  // namespace

std::string formatText(std::string_view text, const FormatContext& context) { return Formatter(text, context).run(); }

}  // namespace installer::msi
