#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 decoding and UTF-16 little-endian bytes, for the files that Windows tools read as UTF-16
// (installer logs, .reg exports) and for telling UTF-8 text from 8-bit text.
namespace platform {

struct Utf8Character {
    unsigned codePoint = 0;
    std::size_t length = 0;  // bytes
};

// The character of UTF-8 text that starts at `at`; nothing when the bytes there are no valid
// UTF-8 sequence (a stray or missing continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF, or cut off by the end).
std::optional<Utf8Character> decodeUtf8(std::string_view text, std::size_t at);

// Whether the whole text is valid UTF-8.
bool isUtf8(std::string_view text);

// UTF-8 text as UTF-16 little-endian bytes without a byte-order mark; a byte that starts no valid
// UTF-8 sequence stands for itself (Latin-1).
std::string utf16LittleEndian(std::string_view text);

}  // namespace platform
