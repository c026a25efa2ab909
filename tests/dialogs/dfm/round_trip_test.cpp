/*
 * Checks that the text and binary form codecs agree. Text read with readTextForm and written with
 * writeBinaryForm must survive being read back and rewritten byte for byte, and writeTextForm
 * output must parse back to the same binary. Other tests pin the exact binary layout, keep
 * non-minimal encodings unchanged, write and read the resource header, reproduce the designer's
 * text layout, and reject values the writers cannot encode.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/form_error.h"
#include "dialogs/dfm/text_form.h"
#include "tests/dialogs/dfm/form_bytes.h"

namespace dfm {
namespace {

using test::bytes;
using test::shortString;

// The page covers one of each text feature. 70000 is too wide for 16 bits and becomes Int32, while
// 5000000000 becomes Int64. '#39' codes and a '+' continuation join into one caption. The suffixes
// s and c mark Single and Currency. The non-ASCII title becomes a wide string, and the brace hex
// becomes binary bytes.
const char* const wizardPage =
    "object WelcomeDlg: TWelcomeDlg\n"
    "  Left = 300\n"
    "  Top = -5\n"
    "  Width = 70000\n"
    "  Tag = 5000000000\n"
    "  Caption = 'Welcome to '#39'Setup'#39\n"
    "    + ' wizard'\n"
    "  Color = clBtnFace\n"
    "  Font.Height = -11\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  Ratio = 0.75\n"
    "  Scale = 1.25s\n"
    "  Price = 9.99c\n"
    "  Title = 'Gr\xC3\xBC\xC3\x9F\xC3\xA9 \xE2\x82\xAC'\n"
    "  Visible = True\n"
    "  Enabled = False\n"
    "  PopupMenu = nil\n"
    "  Items.Strings = (\n"
    "    'first'\n"
    "    'second')\n"
    "  Picture.Data = {\n"
    "    0954426974\n"
    "    6D6170}\n"
    "  Columns = <\n"
    "    item\n"
    "      Caption = 'Name'\n"
    "      Width = 120\n"
    "    end\n"
    "    item [1]\n"
    "    end>\n"
    "  object Panel1: TPanel\n"
    "    Align = alBottom\n"
    "    object NextButton: TButton [0]\n"
    "      Caption = '&Next >'\n"
    "      Tag = 1\n"
    "    end\n"
    "  end\n"
    "  inherited Frame: TFrame\n"
    "  end\n"
    "end\n";

// Rewriting the reread tree must give the same bytes, so reading keeps every encoding choice the
// writer made.
TEST(DfmRoundTrip, TextToBinaryToTreeToBinaryIsByteIdentical) {
  std::string first = writeBinaryForm(readTextForm(wizardPage, "welcome.txt"));
  Component reread = readBinaryForm(first, "welcome.dfm").root;
  EXPECT_EQ(writeBinaryForm(reread), first);

  EXPECT_EQ(reread.findProperty("Width")->value.type, ValueType::Int32);
  EXPECT_EQ(reread.findProperty("Tag")->value.type, ValueType::Int64);
  EXPECT_EQ(reread.findProperty("Caption")->value.bytes, "Welcome to 'Setup' wizard");
  EXPECT_EQ(reread.findProperty("Title")->value.wide, u"Gr\u00FC\u00DF\u00E9 \u20AC");
  EXPECT_EQ(reread.findProperty("Picture.Data")->value.bytes, "\x09TBitmap");
  EXPECT_EQ(reread.children.at(0).children.at(0).name, "NextButton");
}

// Left = 10 fits Int8 (2, 10) and its 0 ends the root properties. [1] makes the child prefix 0xF2
// with Int8 1. The final three zeros end B's properties, B's children and the root's children.
TEST(DfmRoundTrip, WriterProducesTheKnownLayout) {
  Component root = readTextForm("object Form1: TForm1\n  Left = 10\n  object B: TButton [1]\n  end\nend", "f");
  std::string expected = "TPF0" + shortString("TForm1") + shortString("Form1") + shortString("Left") +
                         bytes({2, 10, 0}) + bytes({0xF2, 2, 1}) + shortString("TButton") + shortString("B") +
                         bytes({0, 0, 0});
  EXPECT_EQ(writeBinaryForm(root), expected);
}

TEST(DfmRoundTrip, ValuesKeepTheirExactEncoding) {
  // Non-minimal integer widths, a flag prefix without flags, UTF-8 and raw floats all come back unchanged.
  std::string stream = "TPF0" + bytes({0xF0}) + shortString("TForm1") + shortString("F") +
                       shortString("A") + bytes({4, 1, 0, 0, 0}) + shortString("B") + bytes({19, 2, 0, 0, 0, 0, 0, 0, 0}) +
                       shortString("C") + bytes({20, 2, 0, 0, 0, 0xC3, 0xA9}) + shortString("D") +
                       bytes({21, 1, 2, 3, 4, 5, 6, 7, 8}) + shortString("E") + bytes({5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) +
                       shortString("G") + bytes({17, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + shortString("H") +
                       bytes({14, 4, 1, 0, 0, 0, 1, 0, 0}) + bytes({0}) + bytes({0});
  BinaryForm form = readBinaryForm(stream, "exact.dfm");
  // A 1 stored in four bytes stays Int32 rather than shrinking to Int8. The 0xF0 prefix without
  // flags survives in the same way.
  EXPECT_EQ(form.root.findProperty("A")->value.type, ValueType::Int32);
  EXPECT_EQ(writeBinaryForm(form.root), stream);
}

// The expected header uses the uppercased class name, flags 0x1030 and the stream's size. Keeping
// form.resource lets the writer reproduce the header exactly.
TEST(DfmRoundTrip, ResourceHeaderIsWrittenAndReadBack) {
  Component root = readTextForm("object Form1: TForm1\nend", "f");
  std::string stream = writeBinaryForm(root);
  std::string withHeader = writeBinaryForm(root, resourceHeaderFor(root));
  std::string expectedHeader = bytes({0xFF, 0x0A, 0x00}) + "TFORM1" + bytes({0, 0x30, 0x10, static_cast<int>(stream.size()), 0, 0, 0});
  EXPECT_EQ(withHeader, expectedHeader + stream);
  BinaryForm form = readBinaryForm(withHeader, "f.dfm");
  ASSERT_TRUE(form.resource.has_value());
  EXPECT_EQ(writeBinaryForm(form.root, form.resource), withHeader);
}

TEST(DfmRoundTrip, TextWrittenFromATreeReadsBackToTheSameBinary) {
  std::string binary = writeBinaryForm(readTextForm(wizardPage, "welcome.txt"));
  std::string text = writeTextForm(readBinaryForm(binary, "welcome.dfm").root);
  EXPECT_EQ(writeBinaryForm(readTextForm(text, "rewritten.txt")), binary) << text;
}

// The designer layout: quotes doubled, control characters written as #13#10, currency with four
// decimals and c, sets joined by ", ", binary hex on an indented line, and inline for a frame with
// a position.
TEST(DfmRoundTrip, TextWriterLaysOutLikeTheIde) {
  const std::string text =
      "object Form1: TForm1\n"
      "  Caption = 'It''s'#13#10'ok'\n"
      "  Ratio = 0.75\n"
      "  Price = -1.5000c\n"
      "  Anchors = [akLeft, akTop]\n"
      "  Lines.Strings = (\n"
      "    'a'\n"
      "    1)\n"
      "  Data = {\n"
      "    0AFF}\n"
      "  Columns = <\n"
      "    item [2]\n"
      "      Width = 5\n"
      "    end>\n"
      "  inline Frame: TFrame [1]\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(writeTextForm(readTextForm(text, "ide.txt")), text);
}

// The 70 characters split into a 64-character piece and the rest, joined by "' +" and a line
// indented four spaces. Characters beyond Latin-1 become #code point, so the emoji is one #128512
// rather than a surrogate pair.
TEST(DfmRoundTrip, TextWriterSplitsLongAndWideStrings) {
  Component root;
  root.className = "TForm";
  root.properties.push_back({"Long", Value::fromLatin1(std::string(70, 'x'))});
  root.properties.push_back({"Wide", Value::fromWide(u"\u20AC\U0001F600")});
  std::string text = writeTextForm(root);
  EXPECT_NE(text.find("'" + std::string(64, 'x') + "' +\n    'xxxxxx'"), std::string::npos) << text;
  EXPECT_NE(text.find("Wide = #8364#128512"), std::string::npos) << text;
  Component reread = readTextForm(text, "split.txt");
  EXPECT_EQ(reread.findProperty("Long")->value.bytes, std::string(70, 'x'));
  EXPECT_EQ(reread.findProperty("Wide")->value.wide, u"\u20AC\U0001F600");
}

// A 300-character identifier cannot fit a one-byte length, whose limit is 255. An empty component
// has no class name to write. An infinite Extended has no text form.
TEST(DfmRoundTrip, WriterRejectsValuesThatDoNotFit) {
  Component root;
  root.className = "TForm";
  root.properties.push_back({"Caption", Value::fromIdent(std::string(300, 'x'))});
  EXPECT_THROW(writeBinaryForm(root), FormError);
  Component nameless;
  EXPECT_THROW(writeBinaryForm(nameless), FormError);
  Component infinite;
  infinite.className = "TForm";
  infinite.properties.push_back({"Ratio", Value::fromExtended(HUGE_VALL)});
  EXPECT_THROW(writeTextForm(infinite), FormError);
}

}  // namespace
}  // namespace dfm
