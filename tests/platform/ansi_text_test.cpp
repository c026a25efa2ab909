#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiText, Utf8BecomesWindows1252WithQuestionMarksForTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"Caf\u00e9 \u00ff", "Caf\xe9 \xff"},                       // Latin-1 range
        {"\u20ac \u201c\u2122\u201d \u0178", "\x80 \x93\x99\x94 \x9f"},  // the code page's own 0x80-0x9F
        {"\u4e2d \u0394 \U0001F600!", "? ? ?!"},                   // beyond the code page, one "?" each
        {"bad \xe9 byte, cut \xe2\x82", "bad ? byte, cut ??"},       // no valid UTF-8
        {"", ""},
    };
    for (const auto& [utf8, ansi] : cases) EXPECT_EQ(platform::windows1252FromUtf8(utf8), ansi) << utf8;
}

}  // namespace
