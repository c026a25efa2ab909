#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kel {

// One piece of the 7-Zip program's progress output ("-bsp1 -bb1"), which redraws its
// percentage with backspaces and logs each entry it extracts as "- name".
struct ProgramProgress {
    std::optional<int> percent;
    std::optional<std::string> entryName;
};
ProgramProgress parseProgressPiece(std::string_view piece);

}  // namespace kel
