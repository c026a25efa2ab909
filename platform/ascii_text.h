/*
 * Case conversion and comparison that change only the 26 ASCII letters in each direction, so
 * results never depend on the C locale. Every other byte, including each byte of a UTF-8 sequence,
 * passes through unchanged.
 */
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

// Letter case as the engine compares names: ASCII letters only, whatever the locale.
namespace platform {

constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiUpperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiUpper);
    return result;
}

inline std::string asciiLowerCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiLower);
    return result;
}

// Sizes are compared first, so strings of different length are unequal before any byte is read;
// "Flags" matches "FLAGS", but "FLAGS " does not.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace platform
