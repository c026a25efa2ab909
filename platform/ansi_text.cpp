/*
 * Converts UTF-8 text to Windows-1252 one character at a time. ASCII bytes are copied; other
 * characters go through one iconv converter opened per call. Invalid bytes, and characters the
 * code page lacks, become '?'.
 */
#include "platform/ansi_text.h"

#include <iconv.h>

#include <memory>
#include <type_traits>

#include "platform/utf16_text.h"

namespace platform {
namespace {

struct IconvCloser {
    void operator()(iconv_t converter) const {
        // iconv_open signals failure with (iconv_t)-1, which must not be closed.
        if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// The code page's byte for one UTF-8 character (glibc's converter), "?" when it has none.
char windows1252Byte(iconv_t converter, std::string_view character) {
    // Without a converter, every non-ASCII character becomes '?'.
    if (converter == reinterpret_cast<iconv_t>(-1)) return '?';
    char* in = const_cast<char*>(character.data());
    std::size_t inLeft = character.size();
    char byte = '?';
    char* out = &byte;
    // Only one output byte is allowed, so iconv fails for any character the code page cannot hold
    // in one byte, giving '?'.
    std::size_t outLeft = 1;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return '?';
    return byte;
}

}  // namespace

std::string windows1252FromUtf8(std::string_view text) {
    const Converter converter(iconv_open("WINDOWS-1252", "UTF-8"));
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto character = decodeUtf8(text, at);
        if (!character) {
            result += '?';
            // Advancing one byte makes each byte where decoding fails give one '?'.
            ++at;
        } else {
            const std::string_view bytes = text.substr(at, character->length);
            result += character->codePoint < 0x80 ? bytes.front() : windows1252Byte(converter.get(), bytes);
            at += character->length;
        }
    }
    return result;
}

}  // namespace platform
