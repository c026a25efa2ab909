#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Header-only, so that the plug-in libraries can use it without linking the platform library.
namespace platform {

// Reads a double-quoted text starting at `position` (on its opening quote), two double quotes
// standing for one, into `value`; moves past the closing quote. Returns false when the text ends
// before a closing quote (position is then the end, value what was read).
inline bool readQuotedText(std::string_view text, std::size_t& position, std::string& value) {
    ++position;
    while (position < text.size()) {
        const char c = text[position++];
        if (c != '"') {
            value += c;
        } else if (position < text.size() && text[position] == '"') {
            value += '"';
            ++position;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace platform
