#pragma once
#include <string>
#include <string_view>

namespace kelpack {

// Database texts are 8-bit; the tools that build the installer package want UTF-8. A text that is
// valid UTF-8 already (written so on Linux) stays as it is; any other is taken as Latin-1.
std::string toUtf8(std::string_view text);

}  // namespace kelpack
