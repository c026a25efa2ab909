#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The parts of a text between separators; empty parts (leading, trailing or doubled separators)
// are left out.
inline std::vector<std::string> splitNonEmpty(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace platform
