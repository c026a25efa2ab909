/*
 * Checks that utf16LittleEndian decodes each well-formed UTF-8 sequence into UTF-16 code units
 * written low byte first. Each byte of an ill-formed sequence becomes a code unit of its own
 * value. isUtf8 is true only when no byte fell back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/utf16_text.h"

namespace {

TEST(Utf16Text, ValidUtf8BecomesUtf16AndAnythingElseStandsForItsBytes) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string utf16;
        bool valid;
    };
    // U+20AC gives the bytes AC 20, and U+1F600 gives the surrogates D83D and DE00 as 3D D8 00 DE.
    // In the last case the valid é still decodes while the stray FF stands alone.
    const Case cases[] = {
        {"ASCII", "Az", std::string("A\0z\0", 4), true},
        {"two bytes", "\xC3\xA9", std::string("\xE9\0", 2), true},
        {"three bytes", "\xE2\x82\xAC", "\xAC\x20", true},
        {"four bytes: a surrogate pair", "\xF0\x9F\x98\x80", std::string("\x3D\xD8\x00\xDE", 4), true},
        {"a lone continuation byte", "\x80", std::string("\x80\0", 2), false},
        {"cut off by the end", "\xE2\x82", std::string("\xE2\0\x82\0", 4), false},
        {"overlong", "\xC0\xAF", std::string("\xC0\0\xAF\0", 4), false},
        {"a surrogate", "\xED\xA0\x80", std::string("\xED\0\xA0\0\x80\0", 6), false},
        {"U+10FFFF, the last", "\xF4\x8F\xBF\xBF", std::string("\xFF\xDB\xFF\xDF", 4), true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::string("\xF4\0\x90\0\x80\0\x80\0", 8), false},
        {"overlong in three bytes", "\xE0\x80\x80", std::string("\xE0\0\x80\0\x80\0", 6), false},
        {"overlong in four bytes", "\xF0\x80\x80\x80", std::string("\xF0\0\x80\0\x80\0\x80\0", 8), false},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80",
         std::string("\xF8\0\x88\0\x80\0\x80\0\x80\0", 10), false},
        {"Latin-1 among UTF-8", "A\xC3\xA9\xFF", std::string("A\0\xE9\0\xFF\0", 6), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::utf16LittleEndian(c.utf8), c.utf16) << c.what;
        EXPECT_EQ(platform::isUtf8(c.utf8), c.valid) << c.what;
    }
}

}  // namespace
