#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "script/actions/strings/string_action_handlers.h"

namespace script {
namespace {

enum SplitMode { atFirst = 0, atLast = 1, countFromLeft = 2, countFromRight = 3 };

struct Parts {
    std::string first;
    std::string second;
};

// `count` characters of `text` from the 1-based position `start`; a count below 0 takes none, a
// start below 1 starts at 1, a start beyond the end gives the empty text.
std::string copyPart(const std::string& text, std::int64_t start, std::int64_t count) {
    if (start < 1) start = 1;
    const auto size = static_cast<std::int64_t>(text.size());
    if (count <= 0 || start > size) return {};
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::min(count, size - start + 1)));
}

// The 1-based start of the last occurrence of `pattern` (overlapping ones included); 0 for none.
std::int64_t lastOccurrence(const std::string& text, const std::string& pattern) {
    if (pattern.empty()) return 0;
    const std::size_t found = text.rfind(pattern);
    return found == std::string::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

// Removes leading and trailing blanks and control characters (codes 0 to 32).
std::string trimmed(const std::string& text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

Parts split(const std::string& source, const std::string& delimiter, std::int32_t mode, bool ignoreCase) {
    const std::string searched = ignoreCase ? platform::asciiLowerCase(source) : source;
    const std::string pattern = ignoreCase ? platform::asciiLowerCase(delimiter) : delimiter;
    const auto length = static_cast<std::int64_t>(source.size());
    std::int64_t position = 0;  // 1-based split position
    std::int64_t width = 1;     // characters skipped at the position
    std::int64_t adjustment = 1;
    switch (mode) {
    case atFirst: {
        width = static_cast<std::int64_t>(pattern.size());
        const std::size_t found = pattern.empty() ? std::string::npos : searched.find(pattern);
        position = found == std::string::npos ? length + 1 : static_cast<std::int64_t>(found) + 1;
        break;
    }
    case atLast:
        width = static_cast<std::int64_t>(pattern.size());
        position = lastOccurrence(searched, pattern);
        if (position == 0) {
            position = 1;
            width = 0;
        }
        break;
    case countFromLeft:
    case countFromRight: {
        adjustment = 0;
        const auto count = textToInteger(delimiter);
        if (!count) break;
        position = mode == countFromLeft ? *count : length - *count;
        const bool wholeTextSecond = mode == countFromLeft ? *count == 0 : *count == length;
        if (wholeTextSecond) {
            position = 1;
            adjustment = 1;
            width = -1;
        }
        break;
    }
    default: break;
    }
    if (position == 0) return {};
    return {copyPart(source, 1, position - adjustment), copyPart(source, position + width, length)};
}

}  // namespace

void runParseString(ActionContext& context) {
    const std::string firstName = context.resultVariable(3);
    const std::string secondName = context.resultVariable(4);
    const std::string source = context.path(1);
    const std::string delimiter = context.path(2);
    const std::int32_t mode = context.number(5);
    Parts parts = split(source, delimiter, mode, context.flag(7));
    if (context.flag(6)) {
        parts.first = trimmed(parts.first);
        parts.second = trimmed(parts.second);
    }
    context.setResult(firstName, parts.first);
    context.setResult(secondName, parts.second);
}

}  // namespace script
