#include "plugins/common/text_replace.h"

namespace plugins {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Replace-all over `searched`, a copy of `text` of the same length in which the pattern is looked
// for; the pieces kept come from `text`.
std::string replaceFoundIn(std::string_view text, std::string_view searched, std::string_view pattern,
                           std::string_view replacement) {
    if (pattern.empty()) return std::string(text);
    std::string result;
    std::size_t position = 0;
    for (std::size_t found = searched.find(pattern); found != std::string_view::npos;
         found = searched.find(pattern, position)) {
        result.append(text.substr(position, found - position));
        result.append(replacement);
        position = found + pattern.size();
    }
    result.append(text.substr(position));
    return result;
}

}  // namespace

std::string asciiUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upper(c);
    return result;
}

std::string replaceAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
    return replaceFoundIn(text, text, pattern, replacement);
}

std::string replaceAllIgnoringCase(std::string_view text, std::string_view pattern, std::string_view replacement) {
    return replaceFoundIn(text, asciiUpper(text), asciiUpper(pattern), replacement);
}

}  // namespace plugins
