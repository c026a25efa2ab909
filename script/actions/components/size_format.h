#pragma once
#include <cstdint>
#include <string>

namespace script {

// A byte count as the size labels show it: below 1,048,576 (negative counts included) in bytes,
// below 1,073,741,824 in KB (divided by 1024), else in MB (divided by 1,048,576); digits grouped by
// "," in threes, "-" in front of a negative count, one blank, then the unit from the message table.
std::string formatSize(std::int64_t bytes);

}  // namespace script
