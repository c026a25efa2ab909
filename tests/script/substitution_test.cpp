/*
 * Tests VariableStore::substitute and substitutePath on table cases and at their two bounds.
 * maxSubstitutionPasses stops references that keep reproducing themselves, and growth past
 * maxSubstitutedLength becomes a ScriptError. defineAll defines in list order, and that order
 * matters because overlapping references are resolved by store order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "script/executor/script_error.h"
#include "script/executor/variable_store.h"

namespace {

using script::ScriptError;
using script::VariableStore;
using Definitions = std::vector<std::pair<std::string, std::string>>;

void defineAll(VariableStore& store, const Definitions& definitions) {
    for (const auto& [name, value] : definitions) store.define(name, value);
}

struct SubstitutionCase {
    const char* what;
    Definitions definitions;
    std::string text;
    std::string expected;
};

TEST(Substitution, Cases) {
    // The overlapping cases show replacement going by entry in store order, not left to right.
    // "$A$B$" gives "1B$" when A comes first and "$A2" when B comes first, and the entry "A$B"
    // takes the whole text. In "$L$$", the "$L$" becomes "$A", which forms "$A$" and then becomes
    // "1".
    const SubstitutionCase cases[] = {
        {"mixed-case name, reference in another case", {{"MyDir", "C:\\x"}}, "[$mydir$|$MYDIR$]", "[C:\\x|C:\\x]"},
        {"nested reference", {{"A", "<$B$>"}, {"B", "1"}}, "a=$A$", "a=<1>"},
        {"nested, undefined inner reference stays", {{"A", "<$B$>"}}, "a=$A$", "a=<$B$>"},
        {"value refers to an earlier entry", {{"B", "1"}, {"A", "<$B$>"}}, "$A$", "<1>"},
        {"value equal to another name is plain text", {{"A", "B"}, {"B", "x"}}, "$A$ B", "B B"},
        {"line break in any case", {}, "a$NEWLINE$b$newline$c$NewLine$", "a\r\nb\r\nc\r\n"},
        {"line break from a value", {{"MSG", "one$newline$two"}}, "$MSG$", "one\r\ntwo"},
        {"single dollar", {{"A", "1"}}, "costs 5$ now", "costs 5$ now"},
        {"no dollar at all", {{"A", "1"}}, "plain", "plain"},
        {"empty text", {{"A", "1"}}, "", ""},
        {"empty value", {{"A", ""}}, "x$A$y", "xy"},
        {"undefined reference", {{"A", "1"}}, "$B$ and $A$", "$B$ and 1"},
        {"overlapping references, left one wins", {{"A", "1"}, {"B", "2"}}, "$A$B$", "1B$"},
        {"overlapping, store order decides", {{"B", "2"}, {"A", "1"}}, "$A$B$", "$A2"},
        {"name holding a dollar", {{"A$B", "x"}, {"A", "1"}}, "$A$B$", "x"},
        {"adjacent dollars", {{"A", "1"}}, "$$A$$", "$1$"},
        {"reference assembled by an earlier replacement", {{"L", "$A"}, {"A", "1"}}, "$L$$", "1"},
        {"cycle that reproduces its input stops", {{"A", "$B$"}, {"B", "$A$"}}, "$A$", "$A$"},
        {"embedded NUL survives", {{"A", std::string("x\0y", 3)}}, std::string("\0$A$", 4), std::string("\0x\0y", 4)},
    };
    for (const SubstitutionCase& c : cases) {
        VariableStore store;
        defineAll(store, c.definitions);
        EXPECT_EQ(store.substitute(c.text), c.expected) << c.what;
    }
}

TEST(Substitution, PathsCollapseDoubledBackslashes) {
    VariableStore store;
    // ROOT ends in a backslash and SERVER starts with two, so substitution itself creates doubled
    // and leading backslashes.
    defineAll(store, {{"ROOT", R"(C:\App\)"}, {"SERVER", R"(\\host\)"}, {"EMPTY", ""}});
    // Pairs of backslashes after the start collapse: two become one, four become two, and three
    // become two. A leading pair stays, even when it comes from a value or follows an empty one.
    const std::pair<std::string, std::string> cases[] = {
        {R"(C:\single\path)", R"(C:\single\path)"},
        {R"(C:\\dir\\\\file)", R"(C:\dir\\file)"},
        {R"($ROOT$\sub\)", R"(C:\App\sub\)"},
        {R"(\\server\share\\dir)", R"(\\server\share\dir)"},
        {R"($SERVER$share\\x)", R"(\\host\share\x)"},
        {R"($EMPTY$\\host\share)", R"(\\host\share)"},
        {R"(a\\\b)", R"(a\\b)"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(store.substitutePath(text), expected) << text;
}

TEST(Substitution, SelfReferenceStopsAfterThePassBound) {
    VariableStore store;
    store.define("A", "x$A$");
    // Each pass turns "$A$" into "x$A$". After the pass bound, the text holds that many x and the
    // reference is left unresolved.
    const std::string bound(VariableStore::maxSubstitutionPasses, 'x');
    EXPECT_EQ(store.substitute("$A$"), bound + "$A$");

    store.define("P", "p$Q$");
    store.define("Q", "q$P$");
    std::string viaOther;
    // In one pass, "$P$" becomes "p$Q$", and since Q comes later in store order it becomes "pq$P$"
    // in the same pass. So each pass adds "pq".
    for (int i = 0; i < VariableStore::maxSubstitutionPasses; ++i) viaOther += "pq";
    EXPECT_EQ(store.substitute("$P$"), viaOther + "$P$");
}

// Returns the message, or "(no error)", so that a missing error shows in the comparison.
std::string errorText(const VariableStore& store, const std::string& text) {
    try {
        store.substitute(text);
    } catch (const ScriptError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(Substitution, GrowthBeyondTheLengthBoundIsAnError) {
    const std::string limit = std::to_string(VariableStore::maxSubstitutedLength);

    VariableStore doubling;
    // Each pass doubles the number of "$A$" references until the length bound is crossed.
    doubling.define("A", "$A$$A$");
    EXPECT_EQ(errorText(doubling, "$A$"), "Variable substitution of \"$A$...\" grows beyond " + limit + " bytes");

    // A chain in store order doubles within a single pass.
    VariableStore chain;
    // Each Vi expands to two references to V(i+1), which comes later in the store and so is
    // replaced in the same pass. V40 is never defined.
    for (int i = 0; i < 40; ++i)
        chain.define("V" + std::to_string(i), "$V" + std::to_string(i + 1) + "$$V" + std::to_string(i + 1) + "$");
    const std::string text = "start: $V0$ and some more text to pass forty characters";
    // The message quotes only the first 40 characters of the text, followed by "...".
    EXPECT_EQ(errorText(chain, text), "Variable substitution of \"" + text.substr(0, 40) + "...\" grows beyond " +
                                          limit + " bytes");
}

}  // namespace
