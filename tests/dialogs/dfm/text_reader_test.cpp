/*
 * Tests the text form reader by feeding it small form texts and checking the component tree, the
 * typed values and the error messages it gives back. Most value tests go through valueOf, which
 * wraps one value text in a minimal form, so each case checks only how that one value is typed and
 * stored. Malformed input must raise FormError with a message that names the file, line and
 * column.
 */
#include <gtest/gtest.h>

#include "dialogs/dfm/form_error.h"
#include "dialogs/dfm/text_form.h"

namespace dfm {
namespace {

Value valueOf(const std::string& valueText) {
  // The value becomes the only property, P, of a bare TForm; at(0) throws if the reader drops it.
  Component root = readTextForm("object F: TForm\n  P = " + valueText + "\nend\n", "value.txt");
  return root.properties.at(0).value;
}

TEST(DfmTextReader, ReadsObjectsPropertiesAndChildren) {
  const char* text =
      "object Form1: TForm1\n"
      "  Left = 10\n"
      "  Font.Name = 'Tahoma'\n"
      "  object Panel1: TPanel\n"
      "    Align = alTop\n"
      "    inline Frame1: TFrame1 [2]\n"
      "    end\n"
      "  end\n"
      "  inherited Button1: TButton\n"
      "  end\n"
      "end\n";
  Component root = readTextForm(text, "form.txt");
  EXPECT_EQ(root.name, "Form1");
  EXPECT_EQ(root.className, "TForm1");
  // A plain object carries no filer flags at all, so the optional stays empty rather than holding
  // zero.
  EXPECT_FALSE(root.filerFlags.has_value());
  ASSERT_EQ(root.properties.size(), 2u);
  EXPECT_EQ(root.properties[1].name, "Font.Name");
  // Lookup ignores case: a lower-case name finds the property stored as Font.Name.
  ASSERT_NE(root.findProperty("font.name"), nullptr);
  ASSERT_EQ(root.children.size(), 2u);
  const Component& panel = root.children[0];
  EXPECT_EQ(panel.findProperty("Align")->value.type, ValueType::Ident);
  const Component& frame = panel.children.at(0);
  // "inline" with a bracketed index sets both the inlined and the child position flags, and the
  // index itself is kept in childPosition.
  EXPECT_EQ(frame.filerFlags, std::optional<std::uint8_t>(filer::inlined | filer::childPosition));
  EXPECT_EQ(frame.childPosition->integer, 2);
  // "inherited" sets only its own flag.
  EXPECT_EQ(root.children[1].filerFlags, std::optional<std::uint8_t>(filer::inherited));
}

TEST(DfmTextReader, IntegersTakeTheSmallestType) {
  struct Case {
    const char* text;
    ValueType type;
    std::int64_t value;
  };
  // Each integer takes the narrowest signed type that holds it: 127 fits Int8 but 128 needs Int16.
  // Hex literals follow the same rule once read, so $FF (255) lands in Int16, while $FFFFFFFF
  // reads as the 32-bit pattern of -1 and so fits Int8.
  const Case cases[] = {
      {"127", ValueType::Int8, 127},          {"-128", ValueType::Int8, -128},
      {"128", ValueType::Int16, 128},         {"-32768", ValueType::Int16, -32768},
      {"32768", ValueType::Int32, 32768},     {"-2147483648", ValueType::Int32, -2147483648LL},
      {"2147483648", ValueType::Int64, 2147483648LL}, {"$FF", ValueType::Int16, 255},
      {"$FFFFFFFF", ValueType::Int8, -1},     {"-$10", ValueType::Int8, -16},
  };
  for (const Case& c : cases) {
    Value value = valueOf(c.text);
    EXPECT_EQ(value.type, c.type) << c.text;
    EXPECT_EQ(value.integer, c.value) << c.text;
  }
}

TEST(DfmTextReader, FloatsAreExtendedUnlessSuffixed) {
  Value extended = valueOf("1.5");
  EXPECT_EQ(extended.type, ValueType::Extended);
  EXPECT_EQ(extended.bytes, std::string("\0\0\0\0\0\0\0\xC0\xFF\x3F", 10));
  // number() gives the decoded value, so exponent notation is checked by value rather than by
  // bytes.
  EXPECT_DOUBLE_EQ(static_cast<double>(valueOf("-2.5E3").number()), -2500.0);
  EXPECT_EQ(valueOf("0.25s").type, ValueType::Single);
  EXPECT_EQ(valueOf("1.5d").type, ValueType::Date);
  Value currency = valueOf("12.3456c");
  EXPECT_EQ(currency.type, ValueType::Currency);
  // Currency is held as an integer scaled by 10000: 12.3456 becomes 123456.
  EXPECT_EQ(currency.integer, 123456);
}

TEST(DfmTextReader, StringsConcatenateAndPickTheirKind) {
  // Quoted runs, doubled quotes, #decimal and #$hex character codes and a '+' that continues onto
  // the next line all join into one value.
  Value joined = valueOf("'It''s '#13#10'line'\n    + ' two'#$41");
  EXPECT_EQ(joined.type, ValueType::String);
  EXPECT_EQ(joined.bytes, "It's \r\nline twoA");
  // Text whose characters all fit Latin-1 is stored as a single-byte String, so the UTF-8 é
  // becomes the one byte 0xE9.
  Value latin1 = valueOf("'caf\xC3\xA9'");
  EXPECT_EQ(latin1.type, ValueType::String);
  EXPECT_EQ(latin1.bytes, "caf\xE9");
  // A character outside Latin-1, or a code such as #955, turns the whole value into a UTF-16
  // WString.
  Value wide = valueOf("'\xE2\x82\xAC'#955");
  EXPECT_EQ(wide.type, ValueType::WString);
  EXPECT_EQ(wide.wide, u"\u20AC\u03BB");
  // 256 characters is one past the short String length, so the value becomes an LString.
  Value longString = valueOf("'" + std::string(256, 'x') + "'");
  EXPECT_EQ(longString.type, ValueType::LString);
  EXPECT_EQ(valueOf("''").bytes, "");
}

TEST(DfmTextReader, ReadsConstantsSetsListsBinaryAndCollections) {
  EXPECT_EQ(valueOf("True").type, ValueType::True);
  EXPECT_EQ(valueOf("false").type, ValueType::False);
  EXPECT_EQ(valueOf("nil").type, ValueType::Nil);
  EXPECT_EQ(valueOf("[akLeft, akTop]").names, (std::vector<std::string>{"akLeft", "akTop"}));
  EXPECT_TRUE(valueOf("[]").names.empty());

  // List items are separated by line breaks, and a nested list is itself one item.
  Value list = valueOf("(\n 'one'\n 2\n (x))");
  ASSERT_EQ(list.type, ValueType::List);
  ASSERT_EQ(list.list.size(), 3u);
  EXPECT_EQ(list.list[2].list.at(0).bytes, "x");

  // Hex digits inside braces may span lines; each pair of digits becomes one byte.
  Value binary = valueOf("{\n  0AFF\n  10}");
  EXPECT_EQ(binary.type, ValueType::Binary);
  EXPECT_EQ(binary.bytes, std::string("\x0A\xFF\x10", 3));

  // A collection holds items, each with its own properties and an optional bracketed order value.
  Value collection = valueOf("<\n item\n  Width = 50\n  Caption = 'A'\n end\n item [3]\n end>");
  ASSERT_EQ(collection.type, ValueType::Collection);
  ASSERT_EQ(collection.items.size(), 2u);
  EXPECT_EQ(collection.items[0].properties.size(), 2u);
  EXPECT_FALSE(collection.items[0].order.has_value());
  EXPECT_EQ(collection.items[1].order->integer, 3);
  EXPECT_TRUE(valueOf("<>").items.empty());
}

TEST(DfmTextReader, ObjectWithoutNameKeepsTheClass) {
  Component root = readTextForm("object TForm\nend", "f");
  EXPECT_EQ(root.className, "TForm");
  EXPECT_TRUE(root.name.empty());
}

TEST(DfmTextReader, ErrorsNameFileLineAndColumn) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Each expected text is searched for within the message, so the message may carry more after it;
  // the line and column point at the offending token, such as the 10 in "Left 10" at column 8.
  const Case cases[] = {
      {"", "bad.txt:1:1: 'object' expected but end of file found"},
      {"object F: TForm\n  Left 10\nend", "bad.txt:2:8: '=' expected"},
      {"object F: TForm\n  Caption = 'open\nend", "bad.txt:2:13: unterminated string"},
      {"object F: TForm\n  Data = {0A1}\nend", "bad.txt:2:14: odd number"},
      {"object F: TForm\n  Data = {0G}\nend", "bad.txt:2:12: bad hexadecimal digit 'G'"},
      {"object F: TForm\n  S = 'a' +\nend", "bad.txt:3:1: string expected after '+'"},
      {"object F: TForm\n  P = (1 2", "bad.txt:2:11: value expected but end of file found"},
      {"object F: TForm\n  C = <\n  Width = 1 >\nend", "bad.txt:3:3: 'item' or '>' expected"},
      {"object F: TForm\n  N = 99999999999999999999\nend", "bad.txt:2:7: integer out of range"},
      {"object F: TForm\nend\nextra", "bad.txt:3:1: text after the final end"},
      {"object F: TForm\n  object G: TPanel\n  end\n  Left = 1\nend", "bad.txt:4:3: 'object' or 'end' expected"},
      {"object F: TForm\n  S = [a b]\nend", "bad.txt:2:10: ',' expected"},
  };
  for (const Case& c : cases) {
    try {
      readTextForm(c.text, "bad.txt");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const FormError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

// 5000 levels of nested lists, and 5000 objects opened without an end, must both end in FormError
// from the reader.
TEST(DfmTextReader, DeepNestingIsRejected) {
  std::string lists = "object F: TForm\n  P = " + std::string(5000, '(') + "\nend";
  EXPECT_THROW(readTextForm(lists, "deep.txt"), FormError);
  std::string objects;
  for (int i = 0; i < 5000; ++i) objects += "object P: TPanel\n";
  EXPECT_THROW(readTextForm(objects, "deep.txt"), FormError);
}

}  // namespace
}  // namespace dfm
