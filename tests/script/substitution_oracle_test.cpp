#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "script/executor/variable_store.h"
#include "tests/support/reference_substitution.h"

// The store's substitution must give exactly what the straightforward algorithm gives, on
// generated stores and texts full of the awkward shapes: names in any case and holding "$",
// overlapping, nested and self references, line breaks, undefined references and lone "$".
namespace {

using script::VariableStore;

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string anyCase(std::string text) {
        for (char& c : text)
            if (below(2)) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
        return text;
    }

    std::string name(int longest) {
        if (below(20) == 0) return "newline";
        static const std::string letters = "aAbBcC$";
        std::string result;
        const int length = 1 + below(longest);
        for (int i = 0; i < length; ++i) result += letters[below(static_cast<int>(letters.size()))];
        return result;
    }

    // A text made of pieces: literals, lone "$", references to known and unknown names, line breaks.
    std::string text(const std::vector<std::string>& names, int pieces) {
        std::string result;
        for (int i = 0; i < pieces; ++i) {
            switch (below(8)) {
                case 0: result += "$"; break;
                case 1: result += anyCase("$newline$"); break;
                case 2: result += "\r\n"; break;
                case 3: result += "x y"; break;
                case 4: result += anyCase(names[below(static_cast<int>(names.size()))]); break;
                default: result += "$" + anyCase(names[below(static_cast<int>(names.size()))]) + "$"; break;
            }
        }
        return result;
    }

private:
    std::mt19937 random_;
};

testsupport::ReferenceEntries entriesOf(const VariableStore& store) {
    testsupport::ReferenceEntries entries;
    for (const auto& entry : store.entries()) entries.emplace_back(entry.name, entry.value);
    return entries;
}

struct Shape {
    int variables;      // definitions made (repeats in another case only set the value)
    int longestName;
    int valuePieces;
    int textPieces;
    int cases;
};

void compareWithReference(unsigned seed, const Shape& shape) {
    constexpr std::size_t runaway = 1 << 16;
    Generator generate(seed);
    int compared = 0;
    for (int n = 0; n < shape.cases; ++n) {
        std::vector<std::string> names;
        for (int i = 0; i < shape.variables + 3; ++i) names.push_back(generate.name(shape.longestName));
        VariableStore store;
        for (int i = 0; i < shape.variables; ++i)
            store.define(generate.anyCase(names[i]), generate.text(names, generate.below(shape.valuePieces + 1)));
        const std::string text = generate.text(names, 1 + generate.below(shape.textPieces));

        // Cases whose text doubles on every pass are not the point here; the bound tests cover them.
        const auto expected = testsupport::referenceSubstituteWithin(text, entriesOf(store),
                                                                     VariableStore::maxSubstitutionPasses, runaway);
        if (!expected) continue;
        ++compared;
        ASSERT_EQ(store.substitute(text), *expected) << "seed " << seed << " case " << n << " text " << text;
    }
    EXPECT_GT(compared, shape.cases * 9 / 10) << "too many runaway cases";
}

TEST(SubstitutionMatchesReference, SmallStoresWithTangledNames) {
    compareWithReference(20240611, {4, 3, 4, 8, 4000});
}

TEST(SubstitutionMatchesReference, LargerStoresAndLongerTexts) {
    compareWithReference(77, {60, 6, 3, 40, 400});
}

}  // namespace
