/*
 * Tests VariableStore: names ignore letter case but keep their first spelling, and get and set
 * fail on undefined names. It also covers reference checks, expanded reads, the toText and
 * fromText comma form, the process-wide instance, and use from several threads. errorText runs an
 * action and returns its ScriptError message or "(no error)".
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "script/executor/script_error.h"
#include "script/executor/variable_store.h"

namespace {

using script::ScriptError;
using script::VariableStore;

std::string errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const ScriptError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(VariableStore, NamesIgnoreLetterCaseAndKeepTheirFirstForm) {
    VariableStore store;
    store.define("TargetDir", "C:\\App\\");
    // Defining the same name in another case replaces the value but keeps the spelling "TargetDir"
    // and its place in the order.
    store.define("TARGETDIR", "D:\\Other\\");
    store.define("second", "2");

    EXPECT_EQ(store.get("targetdir"), "D:\\Other\\");
    EXPECT_TRUE(store.isDefined("tArGeTdIr"));
    store.set("SECOND", "two");
    EXPECT_EQ(store.get("Second"), "two");

    // entries() lists the definitions in order, one entry per name.
    const auto entries = store.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "TargetDir");
    EXPECT_EQ(entries[1].name, "second");
}

TEST(VariableStore, CaseFoldingCoversAsciiLettersOnly) {
    VariableStore store;
    // Only ASCII letters are folded, so the bytes 0xE4 and 0xC4 stay different names.
    store.define("\xE4rger", "1");  // a byte above 127 has no other case
    EXPECT_FALSE(store.isDefined("\xC4RGER"));
    EXPECT_TRUE(store.isDefined("\xE4RGER"));
    store.define("A[", "x");  // '[' and '{' sit next to the letters but are different characters
    EXPECT_FALSE(store.isDefined("a{"));
}

TEST(VariableStore, EmptyNameIsIgnoredByDefine) {
    VariableStore store;
    // A define with an empty name does nothing.
    store.define("", "value");
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.isDefined(""));
}

TEST(VariableStore, UndefinedNamesRaiseTheMessageWithTheName) {
    VariableStore store;
    EXPECT_EQ(errorText([&] { store.get("Missing"); }), "Attempting to get value of undefined variable Missing");
    // set does not create the variable and throws like get does.
    EXPECT_EQ(errorText([&] { store.set("Missing", "x"); }),
              "Attempting to set value of undefined variable Missing");
    EXPECT_FALSE(store.isDefined("Missing"));
}

TEST(VariableStore, ValuesAreNeverTakenForNames) {
    VariableStore store;
    store.define("A", "B");
    store.define("C", "$B$");
    EXPECT_FALSE(store.isDefined("B"));
    // B occurs only inside values, so neither the name nor the reference "$B$" counts as defined.
    EXPECT_FALSE(store.isReferenceDefined("$B$", true));
}

TEST(VariableStore, ClearRemovesEverything) {
    VariableStore store;
    store.define("A", "1");
    store.define("LongerName", "2");
    store.clear();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.isDefined("a"));
    // After clear, substitute finds nothing and leaves the references as written.
    EXPECT_EQ(store.substitute("$A$ $LongerName$"), "$A$ $LongerName$");
    store.define("a", "3");
    EXPECT_EQ(store.entries().size(), 1u);
}

TEST(VariableStore, IsReferenceDefined) {
    VariableStore store;
    store.define("Known", "1");
    struct Case {
        const char* text;
        bool referencesOnly;
        bool expected;
    };
    // With referencesOnly true, any text that is not one whole "$name$" counts as defined, so
    // "$A$B$", "$$" and "known" are true. With false, bare names are looked up too, and "$known"
    // is looked up as it stands, so it is false.
    const Case cases[] = {
        {"$KNOWN$", true, true},    {"$unknown$", true, false}, {"plain text", true, true},
        {"$A$B$", true, true},      {"$$", true, true},         {"known", true, true},
        {"$known$", false, true},   {"known", false, true},     {"$unknown$", false, false},
        {"unknown", false, false},  {"$known", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.isReferenceDefined(c.text, c.referencesOnly), c.expected)
            << c.text << " referencesOnly=" << c.referencesOnly;
}

TEST(VariableStore, GetExpandedSubstitutesAndNeverFails) {
    VariableStore store;
    // DIR is defined before ROOT, yet getExpanded still resolves it. get returns the raw value.
    store.define("DIR", "$ROOT$sub\\");
    store.define("ROOT", "C:\\");
    EXPECT_EQ(store.get("DIR"), "$ROOT$sub\\");
    EXPECT_EQ(store.getExpanded("$dir$"), "C:\\sub\\");
    EXPECT_EQ(store.getExpanded("Dir"), "C:\\sub\\");
    // getExpanded gives "" for undefined names, with or without dollars, where get throws.
    EXPECT_EQ(store.getExpanded("$NOPE$"), "");
    EXPECT_EQ(store.getExpanded("NOPE"), "");
    EXPECT_THROW(store.get("NOPE"), ScriptError);
}

TEST(VariableStore, ListTextRoundTripsEveryKindOfValue) {
    VariableStore store;
    store.define("COMMA", "a,b,,c");
    store.define("Blanks", "  lead and trail  ");
    store.define("QUOTES", "say \"hi\" \"\"");
    store.define("LINES", "one\r\ntwo\r\n");
    store.define("EMPTY", "");
    // The appended '\0' stays in the std::string value, so the round trip must carry a NUL.
    store.define("CONTROL", std::string("tab\there\x01\x1f nul:") + '\0' + "end");
    store.define("name with blank", "plain");
    store.define("LAST", "");

    VariableStore copy;
    // fromText replaces the whole content, so STALE must be gone afterwards.
    copy.define("STALE", "gone after fromText");
    copy.fromText(store.toText());
    const auto original = store.entries();
    const auto restored = copy.entries();
    ASSERT_EQ(restored.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(restored[i].name, original[i].name);
        EXPECT_EQ(restored[i].value, original[i].value) << original[i].name;
    }
    EXPECT_FALSE(copy.isDefined("STALE"));
}

TEST(VariableStore, ListTextForm) {
    VariableStore store;
    EXPECT_EQ(store.toText(), "");
    store.define("A", "1");
    store.define("B", "");
    store.define("C", "x y");
    // Names and values alternate in comma text. An empty value gives an empty field, and a value
    // with a blank is quoted.
    EXPECT_EQ(store.toText(), "A,1,B,,C,\"x y\"");
}

TEST(VariableStore, FromTextOddCountsEmptyNamesAndRepeats) {
    VariableStore store;
    // The pairs are read in order. ("", skipped) is dropped for its empty name, and "a" sets A's
    // value to 3 while keeping the spelling "A". The trailing LAST gets an empty value.
    store.fromText("A,1,,skipped,b,2,a,3,LAST");
    const auto entries = store.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A");
    EXPECT_EQ(entries[0].value, "3");
    EXPECT_EQ(entries[1].name, "b");
    EXPECT_EQ(entries[1].value, "2");
    EXPECT_EQ(entries[2].name, "LAST");
    EXPECT_EQ(entries[2].value, "");

    // Empty text leaves the store empty.
    store.fromText("");
    EXPECT_TRUE(store.entries().empty());
}

TEST(VariableStore, ProcessWideInstanceIsOne) { EXPECT_EQ(&script::variables(), &script::variables()); }

// Two writers define and substitute while a reader takes snapshots; nothing may crash, tear or be
// lost.
TEST(VariableStore, ConcurrentUseKeepsTheStoreConsistent) {
    VariableStore store;
    store.define("ROOT", "C:\\");
    constexpr int perWriter = 2000;
    std::atomic<bool> failed{false};
    // Each writer defines its own names, then checks that substituting the name resolves through
    // ROOT.
    auto writer = [&](const std::string& prefix) {
        for (int i = 0; i < perWriter; ++i) {
            const std::string name = prefix + std::to_string(i);
            store.define(name, "$ROOT$" + name);
            if (store.substitute("$" + name + "$") != "C:\\" + name) failed = true;
        }
    };
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing) {
            VariableStore copy;
            // The reader snapshots through toText and fromText while writing goes on. Each copied
            // entry must still pair its name with "$ROOT$" plus that name.
            copy.fromText(store.toText());
            for (const auto& entry : copy.entries())
                if (entry.name != "ROOT" && entry.value != "$ROOT$" + entry.name) failed = true;
        }
    });
    std::thread first(writer, "FIRST");
    std::thread second(writer, "SECOND");
    first.join();
    second.join();
    writing = false;
    reader.join();
    EXPECT_FALSE(failed);
    // ROOT plus 2000 names from each writer makes 4001 entries.
    EXPECT_EQ(store.entries().size(), 1u + 2 * perWriter);
}

}  // namespace
