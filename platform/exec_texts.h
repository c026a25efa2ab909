#pragma once
#include <algorithm>
#include <string>
#include <vector>

// What both program starters hand to execve: pointer arrays over texts, and environment lists.
namespace platform {

// Pointers to the texts followed by a null pointer; valid while the texts are neither changed nor moved.
inline std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

inline std::string environmentNameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Puts the NAME=value entries over an environment, each replacing an entry of the same name.
inline void putOverEnvironment(std::vector<std::string>& environment, const std::vector<std::string>& entries) {
    for (const auto& entry : entries) {
        std::erase_if(environment, [&](const std::string& existing) {
            return environmentNameOf(existing) == environmentNameOf(entry);
        });
        environment.push_back(entry);
    }
}

}  // namespace platform
