#include "tools/kelpack/utf8_text.h"

#include "platform/utf16_text.h"

namespace kelpack {
std::string toUtf8(std::string_view text) {
    if (platform::isUtf8(text)) return std::string(text);
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

}  // namespace kelpack
