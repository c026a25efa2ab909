#pragma once
#include <string>
#include <vector>

namespace platform {

// The array execve takes for an argument vector or environment: pointers into `texts` (which must
// outlive it), then a null pointer.
inline std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace platform
