#pragma once
#include <string>
#include <string_view>

namespace platform {

// UTF-8 text in the runtime's 8-bit code page (Windows-1252): a character the code page cannot
// hold, and a byte that starts no valid UTF-8 sequence, become "?".
std::string windows1252FromUtf8(std::string_view text);

}  // namespace platform
