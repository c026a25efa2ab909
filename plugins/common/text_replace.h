#pragma once
#include <string>
#include <string_view>

namespace plugins {

// Replaces every occurrence of the pattern, left to right; replaced text is not searched again.
// An empty pattern leaves the text as it is.
std::string replaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// The same, finding the pattern without regard to ASCII letter case.
std::string replaceAllIgnoringCase(std::string_view text, std::string_view pattern, std::string_view replacement);

// ASCII letters upper-cased, other bytes unchanged.
std::string asciiUpper(std::string_view text);

}  // namespace plugins
