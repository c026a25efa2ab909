#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/actions/changes/change_key.h"

namespace {

using script::ChangeKeyRegister;
using script::condensedKeyText;

std::vector<std::string> installFilesParameters() {
    std::vector<std::string> parameters = {"C:\\Build\\Release\\app.dll", "FALSE", "$TARGETDIR$"};
    parameters.resize(12, "FALSE");
    return parameters;
}

std::string joined(const std::string& prefix, const std::vector<std::string>& parameters) {
    std::string text = prefix;
    for (const auto& parameter : parameters) text += parameter;
    return text;
}

// The cut as written: one deletion at a time.
std::string cutOneByOne(std::string text) {
    std::size_t position = 3;
    while (text.size() > 30) {
        text.erase(position - 1, 1);
        position = text.size() < position + 2 ? 3 : position + 2;
    }
    return text;
}

TEST(ChangeKey, KnownKeysComeOut) {
    ChangeKeyRegister keys;
    EXPECT_EQ(keys.assign(condensedKeyText(joined("IF", installFilesParameters())), 4),
              "IFBULDELASAPDLFTRGTDRFFFFFFFFF0");
    EXPECT_EQ(keys.assign(condensedKeyText("CF$TARGETDIR$\\Data"), 7), "CFTARGETDIRDATA0");
}

TEST(ChangeKey, TextIsCondensedToLettersAndDigits) {
    struct Case {
        const char* text;
        const char* condensed;
    };
    const Case cases[] = {
        {"WR2SOFTWARE\\Corvanta\\App Version", "WR2SOFTWARECORVANTAAPPVERSION"},
        {"SEtrueFalse-1", "SETF1"},
        {"CF FALSETRUE TRUEFALSE", "CFFTTF"},  // "TRUE" goes first: "FALSETRUE" stays "FT"
        {"EI \t\r\n[Säction] ", "EISCTION"},   // blanks, controls and non-ASCII letters go
        {"OS", "OS"},
    };
    for (const Case& c : cases) EXPECT_EQ(condensedKeyText(c.text), c.condensed) << c.text;
}

TEST(ChangeKey, LongTextsAreCutByTheSweepingRule) {
    const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    EXPECT_EQ(condensedKeyText(symbols.substr(0, 30)), symbols.substr(0, 30));  // 30 stay as they are
    EXPECT_EQ(condensedKeyText(symbols.substr(0, 31)), "AB" + symbols.substr(3, 28));
    for (std::size_t length = 31; length <= 400; length += 7) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += symbols[(i * 7 + i / 36) % symbols.size()];
        EXPECT_EQ(condensedKeyText(text), cutOneByOne(text)) << length;
    }
    // A very long parameter text is cut quickly.
    const std::string huge(2'000'000, 'X');
    EXPECT_EQ(condensedKeyText(huge), std::string(30, 'X'));
}

TEST(ChangeKey, NumbersKeepKeysUniqueAcrossReruns) {
    ChangeKeyRegister keys;
    EXPECT_EQ(keys.assign("IFAPP", 1), "IFAPP0");
    EXPECT_EQ(keys.assign("IFAPP", 2), "IFAPP1");
    // A command that runs again gives up its own key first, so it gets it back.
    EXPECT_EQ(keys.assign("IFAPP", 2), "IFAPP1");
    EXPECT_EQ(keys.assign("IFAPP", 1), "IFAPP0");
    EXPECT_EQ(keys.assign("IFAPP", 3), "IFAPP2");
    // A key given up is the smallest free one for the next command.
    keys.release(1);
    EXPECT_EQ(keys.assign("IFAPP", 5), "IFAPP0");
    keys.clear();
    EXPECT_EQ(keys.assign("IFAPP", 3), "IFAPP0");
}

}  // namespace
