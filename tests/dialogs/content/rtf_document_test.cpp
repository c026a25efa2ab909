/*
 * Checks the RTF reader through three entry points: rtfToPlainText for the text, rtfToHtml for
 * formatted HTML, and looksLikeRtf for the signature. Table cases trace control words, escapes,
 * Unicode with fallback skipping, ignored destinations and malformed input. The remaining tests
 * look for fragments in the HTML and push deep nesting and random input through both converters.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dialogs/rtf_document.h"

namespace dialogs {
namespace {

// Turns the QString result into a UTF-8 std::string so it compares against plain literals.
std::string html(std::string_view rtf) { return rtfToHtml(rtf).toStdString(); }
std::string plain(std::string_view rtf) { return rtfToPlainText(rtf).toStdString(); }

TEST(RtfDocument, ReadsTextOfCommonControlWords) {
  struct Case {
    std::string rtf;
    std::string expected;
  };
  const Case cases[] = {
      {R"({\rtf1\ansi Hello\par World})", "Hello\nWorld"},
      {R"({\rtf1 Hello\par})", "Hello"},
      {R"({\rtf1 a\par\par b})", "a\n\nb"},
      {"{\\rtf1 Hel\r\nlo}", "Hello"},
      {R"({\rtf1\b bold\b0  x})", "bold x"},
      {R"({\rtf1 a\tab b\line c})", "a\tb\nc"},
      {R"({\rtf1 \{x\} a\\b})", "{x} a\\b"},
      {R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80\'93})", "caf\u00e9 \u20ac\u201c"},
      {R"({\rtf1 \u8364?})", "\u20ac"},
      {R"({\rtf1\uc2 \u8364\'80\'80x})", "\u20acx"},
      {R"({\rtf1\uc0\u233 e})", "\u00e9e"},
      {R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600"},
      {R"({\rtf1 {\uc3 \u233 ab}cd})", "\u00e9cd"},
      {R"({\rtf1 a\~b\emdash c})", "a\u00a0b\u2014c"},
      {R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red255\green0\blue0;})"
       R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}Body})",
       "Body"},
      {R"({\rtf1{\*\generator Msftedit 5.41;}{\*\unknownword junk}Text})", "Text"},
      {R"({\rtf1 A{\pict\pngblip 89504e470d0a}B})", "AB"},
      {R"({\rtf1{\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}})", "link"},
      {R"({\rtf1 a\bin3 }{}b})", "ab"},
      {R"({\rtf1 a}junk)", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain(c.rtf), c.expected) << c.rtf;
}

// \deff0 puts Arial on runs that name no font. Colour 0 is the empty first entry, so \cf1 is red.
// \plain drops bold, italic and colour, and \fs counts half-points, so 21 gives 10.5pt. The panose
// group inside a font entry stays out of the font's name.
TEST(RtfDocument, FormatsRunsWithFontsColoursAndSizes) {
  const std::string rtf =
      R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman{\*\panose 0202}Times New Roman;}})"
      R"({\colortbl;\red255\green0\blue0;\red0\green128\blue255;})"
      R"({\b Bold}plain {\i\ul it}{\strike gone}\cf1 red\cf2 blue\plain\f1\fs21 times})";
  const std::string out = html(rtf);
  EXPECT_NE(out.find(R"(<span style="font-weight:bold; font-family:'Arial';">Bold</span>)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"(<span style="font-family:'Arial';">plain </span>)"), std::string::npos) << out;
  EXPECT_NE(out.find("font-style:italic; text-decoration: underline;"), std::string::npos) << out;
  EXPECT_NE(out.find("text-decoration: line-through;"), std::string::npos) << out;
  EXPECT_NE(out.find("color:#ff0000;\">red</span>"), std::string::npos) << out;
  EXPECT_NE(out.find("color:#0080ff;\">blue</span>"), std::string::npos) << out;
  EXPECT_NE(out.find("font-size:10.5pt; font-family:'Times New Roman';\">times</span>"), std::string::npos) << out;
  EXPECT_EQ(plain(rtf), "Boldplain itgoneredbluetimes");
}

// Alignment set by \qc lasts across \par until \pard clears it, so Body has no align attribute.
TEST(RtfDocument, AlignsParagraphsUntilPard) {
  const std::string out = html(R"({\rtf1\qc Title\par\pard Body\par\qr Right\par\qj Just})");
  EXPECT_NE(out.find(R"(<p align="center" style="margin-top:0px; margin-bottom:0px; white-space:pre-wrap;">Title</p>)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"(<p style="margin-top:0px; margin-bottom:0px; white-space:pre-wrap;">Body</p>)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"(<p align="right")"), std::string::npos) << out;
  EXPECT_NE(out.find(R"(<p align="justify")"), std::string::npos) << out;
}

// Markup characters are escaped and \line becomes <br />. The empty paragraph left by the second
// \par gets Qt's empty-paragraph marker.
TEST(RtfDocument, EscapesTextAndLineBreaksInHtml) {
  const std::string out = html(R"({\rtf1 <b>&"x" a\line b\par\par})");
  EXPECT_NE(out.find("&lt;b&gt;&amp;&quot;x&quot; a<br />b</p>"), std::string::npos) << out;
  EXPECT_NE(out.find("-qt-paragraph-type:empty"), std::string::npos) << out;
  EXPECT_EQ(out.find("<b>"), std::string::npos) << out;
}

// Closing the group restores size and weight, so "small" sits outside the span.
TEST(RtfDocument, GroupEndRestoresFormatting) {
  const std::string out = html(R"({\rtf1 {\b\fs40 big}small})");
  EXPECT_NE(out.find("</span>small</p>"), std::string::npos) << out;
}

TEST(RtfDocument, MalformedInputGivesTheTextReadSoFar) {
  struct Case {
    std::string rtf;
    std::string expected;
  };
  // Unfinished input keeps the text read so far. A trailing backslash or half a \' escape is
  // dropped, while non-hex after \' stays as text. A \bin longer than the input drops the rest,
  // and huge numeric parameters neither fail nor emit a character. Text with no RTF header comes
  // back unchanged.
  const Case cases[] = {
      {R"({\rtf1 Hello \b wor)", "Hello wor"},
      {R"({\rtf1 abc\)", "abc"},
      {R"({\rtf1 x\'4)", "x"},
      {R"({\rtf1 x\'zz)", "xzz"},
      {R"({\rtf1 a}}})", "a"},
      {R"({\rtf1 a{{{b)", "ab"},
      {R"({\rtf1{\fonttbl{\f0 Arial)", ""},
      {R"({\rtf1 a\bin999999 bc})", "a"},
      {R"({\rtf1\fs99999999999999999999 x\u99999999999? y})", "x y"},
      {"", ""},
      {"plain words", "plain words"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtfToPlainText(c.rtf), QString::fromUtf8(c.expected.data(), static_cast<qsizetype>(c.expected.size())))
        << c.rtf;
  }
}

// Groups nested too deep lose their text, escaped brace included, while text outside them is kept;
// 100 levels still read normally, and an unclosed deep nest keeps what came before it.
TEST(RtfDocument, BoundsNestingDepth) {
  EXPECT_EQ(plain("{\\rtf1" + std::string(100, '{') + "x" + std::string(100, '}') + "y}"), "xy");
  const std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "x\\}" + std::string(100000, '}') + "b}";
  EXPECT_EQ(plain(deep), "ab");
  EXPECT_EQ(plain("{\\rtf1 a" + std::string(100000, '{')), "a");
}

TEST(RtfDocument, SurvivesRandomRtfLikeInput) {
  const std::string alphabet = "{}\\'*abfqcuplr0123456789- ;\xe9\r\n";
  // The fixed seed makes all 2000 rounds repeat exactly from run to run.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 2000; ++round) {
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 60; ++i) rtf += alphabet[pick(random)];
    // Every character shown comes from at least one input byte.
    EXPECT_LE(rtfToPlainText(rtf).size(), static_cast<qsizetype>(rtf.size())) << rtf;
    // Even garbage yields a non-empty HTML document.
    EXPECT_FALSE(rtfToHtml(rtf).isEmpty());
  }
}

// Leading whitespace is allowed, the full "{\rtf" is required, and it must come before any other
// text.
TEST(RtfDocument, RecognisesTheSignature) {
  EXPECT_TRUE(looksLikeRtf("{\\rtf1\\ansi x}"));
  EXPECT_TRUE(looksLikeRtf("\r\n {\\rtf"));
  EXPECT_FALSE(looksLikeRtf("{\\rt"));
  EXPECT_FALSE(looksLikeRtf("Readme {\\rtf1}"));
  EXPECT_FALSE(looksLikeRtf(""));
}

}  // namespace
}  // namespace dialogs
