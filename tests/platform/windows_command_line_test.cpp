/*
 * Checks splitWindowsArguments against the C runtime's splitting rules. It also checks
 * splitWindowsCommandLine, which reads the program name first with its backslashes taken literally
 * and splits the rest as arguments.
 */
#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace {

using Parts = std::vector<std::string>;

TEST(WindowsCommandLine, ArgumentsSplitAsTheCRuntimeSplitsThem) {
    // 2n backslashes before a quote give n backslashes and toggle quoting, while 2n+1 give n and a
    // literal quote; backslashes elsewhere stay as they are, and two quotes inside quoting yield
    // one quote. In the last case the final backslash-quote is an escaped quote, so quoting never
    // closes and the word ends in a quote.
    const struct {
        std::string text;
        Parts expected;
    } cases[] = {
        {R"("a b c" d e)", {"a b c", "d", "e"}},
        {R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
        {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {"ab\"", "c", "d"}},
        {"", {}},
        {" \t ", {}},
        {R"("")", {""}},
        {"x \"\" y", {"x", "", "y"}},
        {"one\ttwo  \t", {"one", "two"}},
        {R"(open "quote runs  on)", {"open", "quote runs  on"}},
        {R"(C:\dir\ "C:\Program Files\")", {R"(C:\dir\)", R"(C:\Program Files")"}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::splitWindowsArguments(c.text), c.expected) << c.text;
}

TEST(WindowsCommandLine, TheProgramNameKeepsItsBackslashes) {
    const struct {
        std::string line;
        Parts expected;
    } cases[] = {
        {R"("C:\Program Files\x.exe" /s)", {R"(C:\Program Files\x.exe)", "/s"}},
        {R"(C:\a\x.exe arg "two words")", {R"(C:\a\x.exe)", "arg", "two words"}},
        {R"("C:\unclosed\x.exe /s)", {R"(C:\unclosed\x.exe /s)"}},
        {R"(  "C:\dir\"x.exe)", {R"(C:\dir\)", "x.exe"}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::splitWindowsCommandLine(c.line), c.expected) << c.line;
}

}  // namespace
