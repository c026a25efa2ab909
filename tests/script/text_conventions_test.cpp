/*
 * Tests the free text helpers: stripReference, the boolean text forms, $NEWLINE$ encoding and
 * decoding, case-insensitive replacement, and the comma text form of lists. The comma text form is
 * checked by fixed cases and by a seeded random round trip.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "script/executor/variable_store.h"

namespace {

using List = std::vector<std::string>;
using namespace std::string_literals;

TEST(TextConventions, StripReference) {
    // Only a text that is one whole "$name$" with no "$" inside yields a name. Blanks inside are
    // allowed, and anything else, "$$" included, yields "".
    const std::pair<std::string, std::string> cases[] = {
        {"$TARGETDIR$", "TARGETDIR"}, {"TARGETDIR", ""}, {"$A$B$", ""}, {"$A", ""}, {"$$", ""},
        {"$", ""},                    {"", ""},          {"x$A$", ""},  {"$a b$", "a b"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(script::stripReference(text), name) << text;
}

TEST(TextConventions, Booleans) {
    // True is only "TRUE" in any case, or exactly "-1": surrounding blanks, other numbers and
    // leading zeros all count as false.
    for (const char* text : {"TRUE", "true", "tRuE", "-1"}) EXPECT_TRUE(script::textToBoolean(text)) << text;
    for (const char* text : {"1", "yes", "", "FALSE", " TRUE", "TRUE ", "-1 ", "-01"})
        EXPECT_FALSE(script::textToBoolean(text)) << text;
    EXPECT_EQ(script::booleanToText(true), "TRUE");
    EXPECT_EQ(script::booleanToText(false), "FALSE");
}

TEST(TextConventions, LineBreaks) {
    EXPECT_EQ(script::encodeLineBreaks("a\r\nb\r\n\r\n"), "a$NEWLINE$b$NEWLINE$$NEWLINE$");
    // A lone CR or LF is a line break too: an encoded text is always one line.
    EXPECT_EQ(script::encodeLineBreaks("lone\rcr\nlf\n\r\r\n"), "lone$NEWLINE$cr$NEWLINE$lf$NEWLINE$$NEWLINE$$NEWLINE$");
    // Decoding ignores letter case but needs the complete "$NEWLINE$" token, as the next line
    // shows.
    EXPECT_EQ(script::decodeLineBreaks("a$newline$b$NEWLINE$$NewLine$"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(script::decodeLineBreaks("$NEWLIN$ $NEWLINE"), "$NEWLIN$ $NEWLINE");
    const std::string text = "x\r\ny\r\n";
    EXPECT_EQ(script::decodeLineBreaks(script::encodeLineBreaks(text)), text);
}

TEST(TextConventions, ReplaceAllIgnoringCase) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    // The search runs left to right, without overlap and ignoring letter case, and never searches
    // inserted text again. An empty pattern changes nothing. '[' and '{' differ as letters in
    // another case would, but they are not folded.
    const Case cases[] = {
        {"aXa xA", "xa", "-", "a- -"},
        {"aaaa", "aa", "a", "aa"},           // non-overlapping, inserted text not searched again
        {"abab", "ab", "abab", "abababab"},  // replacement holding the pattern
        {"AbC", "abc", "", ""},
        {"short", "longer pattern", "x", "short"},
        {"[{", "[{", "ok", "ok"},
        {"[{", "{[", "no", "[{"},
        {"unchanged", "", "x", "unchanged"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script::replaceAllIgnoringCase(c.text, c.pattern, c.replacement), c.expected) << c.text;
}

TEST(CommaText, Writing) {
    // A lone empty entry is quoted so it does not read back as an empty list. Entries holding a
    // comma, blank, tab, quote, line break or NUL are quoted, with inner quotes doubled. An
    // apostrophe needs no quoting.
    const std::pair<List, std::string> cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"a", "", "b"}, "a,,b"},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"two words", "tab\t"}, "\"two words\",\"tab\t\""},
        {{"line\r\nbreak"}, "\"line\r\nbreak\""},
        {{std::string("nul\0", 4)}, std::string("\"nul\0\"", 6)},
        {{"plain", "x'y"}, "plain,x'y"},
    };
    for (const auto& [list, text] : cases) EXPECT_EQ(script::listToCommaText(list), text) << text;
}

TEST(CommaText, Reading) {
    // Unquoted entries are split at commas and blanks and trimmed. "a," ends with an empty entry
    // but "a, " does not, and a NUL outside quotes also separates. An unclosed quote runs to the
    // end, and text right after a closing quote starts a new entry.
    const std::pair<std::string, List> cases[] = {
        {"", {}},
        {"   ", {}},
        {"\"\"", {""}},
        {"a,b", {"a", "b"}},
        {"  a ,\t b  ", {"a", "b"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},
        {",", {"", ""}},
        {"a,,b", {"a", "", "b"}},
        {"a b", {"a", "b"}},
        {"\"x \"\"q\"\" y\",z", {"x \"q\" y", "z"}},
        {"\"unbalanced, to \"\"the end", {"unbalanced, to \"the end"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"ab\"cd", {"ab\"cd"}},
        {std::string("a\0b", 3), {"a", "b"}},
        {std::string("\"a\0b\"", 5), {std::string("a\0b", 3)}},
    };
    for (const auto& [text, list] : cases) EXPECT_EQ(script::commaTextToList(text), list) << text;
}

TEST(CommaText, EveryListRoundTrips) {
    std::mt19937 random(4242);
    // The s suffix keeps the trailing NUL byte in the alphabet.
    const std::string alphabet = "ab ,\"\r\n\t\x01\x1f\x7f\xff\0"s;
    for (int n = 0; n < 3000; ++n) {
        // Each list has 0 to 4 entries of 0 to 5 characters, drawn from the characters that need
        // quoting or escaping.
        List list(random() % 5);
        for (std::string& entry : list)
            for (unsigned length = random() % 6; length > 0; --length) entry += alphabet[random() % alphabet.size()];
        EXPECT_EQ(script::commaTextToList(script::listToCommaText(list)), list) << script::listToCommaText(list);
    }
}

}  // namespace
