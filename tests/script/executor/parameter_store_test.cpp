/*
 * Tests ParameterStore, where a command's parameter block starts at the first line equal to its
 * identifier, and parameter n is the n-th line after it. Parameter 0 is the identifier itself, an
 * unknown identifier reads as empty, and a line past the list's end throws ScriptError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/executor/script_error.h"
#include "script/executor/script_model.h"

namespace {

TEST(ParameterStore, FirstMatchingLineStartsTheBlock) {
    script::ParameterStore store;
    store.addList({"{A}", "a1", "{B}", "{A}", "b2"});
    // "{A}" first occurs at index 0, so parameter 1 is "a1"; the later "{A}" at index 3 is never
    // used.
    EXPECT_EQ(store.lookup("{A}", 1), "a1");
    EXPECT_EQ(store.lookup("{A}", 0), "{A}");
    EXPECT_EQ(store.lookup("{B}", 1), "{A}");
    EXPECT_EQ(store.lookup("{a}", 1), "");  // identifiers compare case-sensitively
    EXPECT_EQ(store.lookup("{Z}", 1), "");
}

TEST(ParameterStore, LaterListsOverwriteEarlierResults) {
    script::ParameterStore store;
    store.addList({"{A}", "first", "{B}", "only here"});
    store.addList({"{C}", "{A}", "second"});
    // The second list's "{A}" block replaces the first one, while "{B}", found only in the first
    // list, still resolves.
    EXPECT_EQ(store.lookup("{A}", 1), "second");
    EXPECT_EQ(store.lookup("{B}", 1), "only here");
    store.clear();
    EXPECT_EQ(store.lookup("{A}", 1), "");
    EXPECT_TRUE(store.lists().empty());
}

TEST(ParameterStore, LinesOutsideTheListRaiseAnError) {
    script::ParameterStore store;
    store.addList({"x", "{A}", "a1", "a2"});
    try {
        store.lookup("{A}", 3);
        ADD_FAILURE() << "no error";
    } catch (const script::ScriptError& error) {
        EXPECT_STREQ(error.what(), "Parameter 3 of command {A}: line 5 lies past the end of the parameter list (4 lines)");
    }
    EXPECT_THROW(store.lookup("{A}", -2), script::ScriptError);
    EXPECT_EQ(store.lookup("{A}", 2), "a2");
}

}  // namespace
