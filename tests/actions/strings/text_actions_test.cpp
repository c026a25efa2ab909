/*
 * Checks Parse String, which splits a substituted source into two variables by a delimiter or a
 * character count. It also checks Mathematics, which applies one of four 32-bit integer operations
 * to two substituted operands. Every case runs through the StringActions fixture and reads the
 * result variables back. Input the actions cannot use gives the empty text, while a Parse String
 * mode that is not an integer raises a ScriptError.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/executor/script_error.h"
#include "tests/actions/strings/string_action_fixture.h"

namespace {

// Holds one Parse String call: the source, the delimiter or count, the mode and the trim and
// ignore-case flags as script text, plus the expected FIRST and SECOND.
struct SplitCase {
    const char* source;
    const char* delimiter;
    const char* mode;
    const char* trim;
    const char* ignoreCase;
    const char* first;
    const char* second;
};

TEST_F(StringActions, ParseStringSplitsByEveryMode) {
    // Mode 0 splits at the first occurrence and mode 1 at the last. When the delimiter is absent
    // or empty, mode 0 puts all the text in FIRST and mode 1 puts it in SECOND. In 'aaa' split on
    // 'aa', the last match starts at index 1, leaving 'a' and ''. Trimming strips spaces, tabs,
    // line breaks and control characters such as \x01, but lowercase 'false' leaves trimming off.
    // Ignore-case is on for TRUE and also for -1.
    const SplitCase cases[] = {
        {"a,b,c", ",", "0", "FALSE", "FALSE", "a", "b,c"},
        {"a,b,c", ",", "1", "FALSE", "FALSE", "a,b", "c"},
        {"a,b,c", ";", "0", "FALSE", "FALSE", "a,b,c", ""},
        {"a,b,c", ";", "1", "FALSE", "FALSE", "", "a,b,c"},
        {"a,b,c", "", "0", "FALSE", "FALSE", "a,b,c", ""},
        {"a,b,c", "", "1", "FALSE", "FALSE", "", "a,b,c"},
        {"key=>value=>x", "=>", "0", "FALSE", "FALSE", "key", "value=>x"},
        {"key=>value=>x", "=>", "1", "FALSE", "FALSE", "key=>value", "x"},
        {"aaa", "aa", "1", "FALSE", "FALSE", "a", ""},  // overlapping occurrences count
        {",abc", ",", "1", "FALSE", "FALSE", "", "abc"},
        {"ABC", "b", "0", "FALSE", "FALSE", "ABC", ""},
        {"ABC", "b", "0", "TRUE", "TRUE", "A", "C"},
        {"xAbCy", "BC", "1", "FALSE", "-1", "xA", "y"},
        {"abcdef", "2", "2", "FALSE", "FALSE", "ab", "cdef"},
        {"abcdef", "2", "3", "FALSE", "FALSE", "abcd", "ef"},
        {"abcdef", "6", "3", "FALSE", "FALSE", "", "abcdef"},
        {"abcdef", "0", "2", "FALSE", "FALSE", "", "abcdef"},
        {"abcdef", "0", "3", "FALSE", "FALSE", "abcdef", ""},
        {"abcdef", "9", "2", "FALSE", "FALSE", "abcdef", ""},
        {"abcdef", "9", "3", "FALSE", "FALSE", "", "abcdef"},
        {"abcdef", "-2", "2", "FALSE", "FALSE", "", "abcdef"},
        {"abcdef", "x", "2", "FALSE", "FALSE", "", ""},
        {"abcdef", "x", "3", "FALSE", "FALSE", "", ""},
        {"abcdef", "-2147483648", "3", "FALSE", "FALSE", "abcdef", ""},
        {"a,b", ",", "4", "FALSE", "FALSE", "", ""},
        {"a,b", ",", "-1", "FALSE", "FALSE", "", ""},
        {" \t a \r\n, b\x01 ", ",", "0", "TRUE", "FALSE", "a", "b"},
        {" a , b ", ",", "0", "false", "FALSE", " a ", " b "},
    };
    // In modes 2 and 3 the delimiter is a character count taken from the left or the right,
    // clamped between 0 and the length; -2 and -2147483648 act like 0. A count that is not a
    // number, or a mode outside 0 to 3, empties both parts. For example, mode 3 with 2 on 'abcdef'
    // gives 'abcd' and 'ef'.
    for (const SplitCase& c : cases) {
        run("Parse String", {c.source, c.delimiter, "FIRST", "SECOND", c.mode, c.trim, c.ignoreCase});
        const std::string label = std::string("'") + c.source + "' '" + c.delimiter + "' mode " + c.mode;
        EXPECT_EQ(get("FIRST"), c.first) << label;
        EXPECT_EQ(get("SECOND"), c.second) << label;
    }
}

TEST_F(StringActions, ParseStringSubstitutesAndCollapsesBackslashes) {
    variables_.define("DIR", "C:\\Program Files\\");
    // $DIR$ ends in a backslash and another follows it, so the collapsed source is C:\Program
    // Files\App\bin, which mode 1 splits at its last backslash.
    run("Parse String", {"$DIR$\\App\\bin", "\\", "FIRST", "SECOND", "1", "FALSE", "FALSE"});
    EXPECT_EQ(get("FIRST"), "C:\\Program Files\\App");
    EXPECT_EQ(get("SECOND"), "bin");
}

TEST_F(StringActions, ParseStringStoresOnlyTheNamedParts) {
    variables_.define("FIRST", "untouched");
    // An empty name means FIRST is not stored, and the lowercase name second reads back as SECOND.
    run("Parse String", {"a,b,c", ",", "", "second", "0", "FALSE", "FALSE"});
    EXPECT_EQ(get("SECOND"), "b,c");
    EXPECT_EQ(get("FIRST"), "untouched");
    EXPECT_FALSE(variables_.isDefined(""));
    run("Parse String", {"a,b,c", ",", "first", "", "0", "FALSE", "FALSE"});
    EXPECT_EQ(get("FIRST"), "a");
    EXPECT_EQ(get("SECOND"), "b,c");
}

TEST_F(StringActions, ParseStringResultVariableIsTakenLiterally) {
    variables_.define("X", "old");
    // Result names are not substituted, so the action defines a variable literally named $X$ and
    // leaves X alone.
    run("Parse String", {"a,b", ",", "$X$", "", "0", "FALSE", "FALSE"});
    EXPECT_EQ(get("X"), "old");
    EXPECT_EQ(get("$X$"), "a");
}

TEST_F(StringActions, ParseStringModeThatIsNoIntegerIsARuntimeError) {
    EXPECT_THROW(run("Parse String", {"a,b", ",", "FIRST", "SECOND", "zero", "FALSE", "FALSE"}), script::ScriptError);
    // An empty mode is not an integer either, so it raises the same error.
    EXPECT_THROW(run("Parse String", {"a,b", ",", "FIRST", "SECOND", "", "FALSE", "FALSE"}), script::ScriptError);
}

TEST_F(StringActions, MathematicsWrapsAndFailsToTheEmptyText) {
    struct Case {
        const char* left;
        const char* right;
        const char* operation;
        const char* result;
    };
    // Operations 0 to 3 add, subtract, multiply and divide, wrapping on 32-bit overflow. For
    // example, 65536 × 65536 = 2^32 wraps to 0, and 2147483647 × 2 wraps to -2. Division truncates
    // toward zero, so 7 / -2 = -3. Division by zero, -2147483648 / -1, an operand that is not a
    // 32-bit integer (such as 2147483648 or the empty text) and an unknown operation all give the
    // empty text.
    const Case cases[] = {
        {"7", "-2", "0", "5"},
        {"7", "-2", "1", "9"},
        {"7", "-2", "2", "-14"},
        {"7", "-2", "3", "-3"},
        {"-7", "2", "3", "-3"},
        {"2147483647", "1", "0", "-2147483648"},
        {"-2147483648", "1", "1", "2147483647"},
        {"65536", "65536", "2", "0"},
        {"2147483647", "2", "2", "-2"},
        {"-2147483648", "-1", "2", "-2147483648"},
        {"-2147483648", "-1", "3", ""},
        {"5", "0", "3", ""},
        {"x", "1", "0", ""},
        {"1", "", "0", ""},
        {"2147483648", "0", "0", ""},
        {"1", "1", "4", ""},
        {"1", "1", "add", ""},
    };
    for (const Case& c : cases) {
        variables_.define("RESULT", "stale");
        run("Mathematics", {c.left, c.right, c.operation, "RESULT"});
        EXPECT_EQ(get("RESULT"), c.result) << c.left << " op " << c.operation << " " << c.right;
    }
}

TEST_F(StringActions, MathematicsSubstitutesItsOperands) {
    variables_.define("COUNT", "41");
    run("Mathematics", {"$COUNT$", "1", "0", "total"});
    // The name total reads back as TOTAL. The next call substitutes TOTAL's 42 and subtracts it
    // from 41, giving -1.
    EXPECT_EQ(get("TOTAL"), "42");
    run("Mathematics", {"$COUNT$", "$TOTAL$", "1", "TOTAL"});
    EXPECT_EQ(get("TOTAL"), "-1");
}

}  // namespace
