#include "tests/support/reference_substitution.h"

namespace testsupport {
namespace {

std::string upperCased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Searches on upper-cased copies; the pieces copied come from the unchanged text.
std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& replacement) {
    const std::string upperText = upperCased(text);
    const std::string upperPattern = upperCased(pattern);
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = upperText.find(upperPattern, start)) != std::string::npos;
         start = found + pattern.size()) {
        result += text.substr(start, found - start);
        result += replacement;
    }
    result += text.substr(start);
    return result;
}

}  // namespace

std::string referenceSubstitute(std::string_view text, const ReferenceEntries& entries, int maxPasses) {
    return *referenceSubstituteWithin(text, entries, maxPasses, std::string::npos);
}

std::optional<std::string> referenceSubstituteWithin(std::string_view text, const ReferenceEntries& entries,
                                                     int maxPasses, std::size_t maxLength) {
    std::string current(text);
    for (int pass = 1;; ++pass) {
        std::string result = replaceAll(current, "$NEWLINE$", "\r\n");
        for (const auto& [name, value] : entries) {
            result = replaceAll(result, "$" + name + "$", value);
            if (result.size() > maxLength) return std::nullopt;
        }
        if (pass >= maxPasses || result.find('$') == std::string::npos || result == current) return result;
        current = std::move(result);
    }
}

}  // namespace testsupport
