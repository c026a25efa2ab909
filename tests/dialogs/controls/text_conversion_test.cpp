/*
 * Checks two text helpers: conversion between Qt Unicode strings and single-byte code-page text,
 * and translation of designer edit masks into Qt input masks.
 */
#include <gtest/gtest.h>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/edit_mask.h"

namespace controls_test {
namespace {

TEST(AnsiText, UnicodeBackToTheCodePage) {
    EXPECT_EQ(dialogs::toAnsi(QString::fromUtf8("\u20ac caf\u00e9 \u2122")), "\x80 caf\xe9 \x99");
    // Characters outside the code page become one '?' each, and a surrogate pair counts as one
    // character.
    EXPECT_EQ(dialogs::toAnsi(QString::fromUtf8("\u4e2d \U0001F600")), "? ?") << "one ? per character, pairs included";
    const std::string every = [] {
        std::string bytes;
        for (int i = 1; i < 256; ++i) bytes += static_cast<char>(i);
        return bytes;
    }();
    // Every byte from 1 to 255 must survive fromAnsi followed by toAnsi unchanged.
    EXPECT_EQ(dialogs::toAnsi(dialogs::fromAnsi(every)), every);
    EXPECT_EQ(dialogs::toAnsiLines(QStringLiteral("a\nb")), "a\r\nb");
}

TEST(EditMask, DesignerMasksBecomeQtInputMasks) {
    struct Case {
        const char* editMask;
        const char* inputMask;
    };
    const Case cases[] = {
        {"", ""},
        {"!99/99/0000;1;_", "00/00/9999;_"},
        {"LLL-aaa;0;*", "AAA-nnn;*"},
        {">CCCCC-ccccc", ">XXXXX-xxxxx;_"},
        {"\\(000\\) 000-0000;1;_", "(999) 999-9999;_"},
        {"Day: 00", "\\Dny: 99;_"},
        {"<>##", "!##;_"},
    };
    // Each non-empty result ends in a Qt blank field, '_' when the designer mask gives none.
    for (const Case& c : cases) EXPECT_EQ(dialogs::qtInputMask(c.editMask), QString::fromLatin1(c.inputMask)) << c.editMask;
}

}  // namespace
}  // namespace controls_test
