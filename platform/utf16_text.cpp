#include "platform/utf16_text.h"

namespace platform {

std::optional<Utf8Character> decodeUtf8(std::string_view text, std::size_t at) {
    struct Form {
        unsigned leadMask, leadBits, payloadMask, smallest;
        std::size_t length;
    };
    static constexpr Form forms[] = {{0x80, 0x00, 0x7F, 0x0, 1},
                                     {0xE0, 0xC0, 0x1F, 0x80, 2},
                                     {0xF0, 0xE0, 0x0F, 0x800, 3},
                                     {0xF8, 0xF0, 0x07, 0x10000, 4}};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (at >= text.size()) return std::nullopt;
    for (const Form& form : forms) {
        if ((byte(at) & form.leadMask) != form.leadBits) continue;
        if (at + form.length > text.size()) return std::nullopt;
        unsigned codePoint = byte(at) & form.payloadMask;
        for (std::size_t k = 1; k < form.length; ++k) {
            if ((byte(at + k) & 0xC0) != 0x80) return std::nullopt;
            codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
        }
        const bool valid =
            codePoint >= form.smallest && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        return valid ? std::optional(Utf8Character{codePoint, form.length}) : std::nullopt;
    }
    return std::nullopt;
}

bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto character = decodeUtf8(text, at);
        if (!character) return false;
        at += character->length;
    }
    return true;
}

std::string utf16LittleEndian(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    auto put = [&bytes](unsigned unit) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    };
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character latin1{static_cast<unsigned char>(text[at]), 1};
        const Utf8Character character = decodeUtf8(text, at).value_or(latin1);
        if (character.codePoint >= 0x10000) {
            put(0xD800 + ((character.codePoint - 0x10000) >> 10));
            put(0xDC00 + ((character.codePoint - 0x10000) & 0x3FF));
        } else {
            put(character.codePoint);
        }
        at += character.length;
    }
    return bytes;
}

}  // namespace platform
