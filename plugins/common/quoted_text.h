#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plugins {

// Reads a double-quoted text starting at `position` (on its opening quote), two double quotes
// standing for one, into `value`; moves past the closing quote. Returns false when the text ends
// before a closing quote (position is then the end, value what was read).
bool readQuotedText(std::string_view text, std::size_t& position, std::string& value);

}  // namespace plugins
