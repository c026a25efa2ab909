/*
 * Checks readBinaryForm against streams built byte by byte with the form_bytes helpers. Most cases
 * wrap one encoded value as the only property of a fixed root through formWithValue, and onlyValue
 * fetches it back. Other tests cover sets, lists, collections, children with filer flags and the
 * optional resource header. The last tests check that malformed, truncated or too deeply nested
 * input raises a FormError whose message names the file and the byte offset.
 */
#include <gtest/gtest.h>

#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/form_error.h"
#include "tests/dialogs/dfm/form_bytes.h"

namespace dfm {
namespace {

using test::bytes;
using test::formWithValue;
using test::shortString;

// at(0) throws when the root has no property, so a reader that drops the value fails loudly.
const Value& onlyValue(const BinaryForm& form) { return form.root.properties.at(0).value; }

// A type byte is followed by the value in little-endian order, with the sign taken from the top
// bit of that width. For example, 0x34,0x12 gives 0x1234, and 0x00,0x80 as Int16 gives -32768.
// Every width is widened to int64.
TEST(DfmBinaryReader, ReadsIntegersOfEveryWidthWithSign) {
  struct Case {
    std::string encoded;
    ValueType type;
    std::int64_t expected;
  };
  const Case cases[] = {
      {bytes({2, 0xFE}), ValueType::Int8, -2},
      {bytes({3, 0x34, 0x12}), ValueType::Int16, 0x1234},
      {bytes({3, 0x00, 0x80}), ValueType::Int16, -32768},
      {bytes({4, 0xFF, 0xFF, 0xFF, 0x7F}), ValueType::Int32, 0x7FFFFFFF},
      {bytes({4, 0x00, 0x00, 0x00, 0x80}), ValueType::Int32, -2147483648LL},
      {bytes({19, 1, 0, 0, 0, 1, 0, 0, 0}), ValueType::Int64, 0x100000001LL},
      {bytes({16, 0x10, 0x27, 0, 0, 0, 0, 0, 0}), ValueType::Currency, 10000},
  };
  for (const Case& c : cases) {
    Value value = onlyValue(readBinaryForm(formWithValue(c.encoded), "ints.dfm"));
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.integer, c.expected);
  }
  // Currency case 6 stores the integer 10000 and number() gives 1.0, so currency is counted in
  // ten-thousandths.
  EXPECT_DOUBLE_EQ(static_cast<double>(onlyValue(readBinaryForm(formWithValue(cases[6].encoded), "c.dfm")).number()), 1.0);
}

// Extended takes ten bytes, Single four and Double eight. Date uses the same eight bytes as Double
// yet keeps its own type.
TEST(DfmBinaryReader, ReadsFloatingPointKinds) {
  struct Case {
    std::string encoded;
    ValueType type;
    double expected;
  };
  const Case cases[] = {
      {bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}), ValueType::Extended, 1.5},
      {bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}), ValueType::Extended, -2.0},
      {bytes({15, 0x00, 0x00, 0xC0, 0x3F}), ValueType::Single, 1.5},
      {bytes({21, 0, 0, 0, 0, 0, 0, 0x04, 0x40}), ValueType::Double, 2.5},
      {bytes({17, 0, 0, 0, 0, 0, 0, 0x04, 0x40}), ValueType::Date, 2.5},
  };
  for (const Case& c : cases) {
    Value value = onlyValue(readBinaryForm(formWithValue(c.encoded), "floats.dfm"));
    EXPECT_EQ(value.type, c.type);
    EXPECT_DOUBLE_EQ(static_cast<double>(value.number()), c.expected);
  }
}

// String and Ident carry the one-byte length of shortString. LString, UTF8String and Binary carry
// a four-byte length. WString counts UTF-16 units, so 2 means four bytes. The four constants are a
// bare type byte with no payload.
TEST(DfmBinaryReader, ReadsTextKindsIdentifiersAndConstants) {
  EXPECT_EQ(onlyValue(readBinaryForm(formWithValue(bytes({6}) + shortString("Hi")), "f")).bytes, "Hi");
  Value ident = onlyValue(readBinaryForm(formWithValue(bytes({7}) + shortString("clRed")), "f"));
  EXPECT_EQ(ident.type, ValueType::Ident);
  EXPECT_EQ(ident.bytes, "clRed");
  Value longString = onlyValue(readBinaryForm(formWithValue(bytes({12, 3, 0, 0, 0}) + "abc"), "f"));
  EXPECT_EQ(longString.type, ValueType::LString);
  EXPECT_EQ(longString.bytes, "abc");
  Value utf8 = onlyValue(readBinaryForm(formWithValue(bytes({20, 2, 0, 0, 0, 0xC3, 0xA9})), "f"));
  EXPECT_EQ(utf8.type, ValueType::UTF8String);
  EXPECT_EQ(utf8.bytes, "\xC3\xA9");
  Value wide = onlyValue(readBinaryForm(formWithValue(bytes({18, 2, 0, 0, 0, 0x41, 0, 0xAC, 0x20})), "f"));
  EXPECT_EQ(wide.type, ValueType::WString);
  EXPECT_EQ(wide.wide, u"A\u20AC");
  Value binary = onlyValue(readBinaryForm(formWithValue(bytes({10, 2, 0, 0, 0, 0x00, 0xFF})), "f"));
  EXPECT_EQ(binary.type, ValueType::Binary);
  EXPECT_EQ(binary.bytes, bytes({0x00, 0xFF}));
  for (ValueType constant : {ValueType::True, ValueType::False, ValueType::Nil, ValueType::Null})
    EXPECT_EQ(onlyValue(readBinaryForm(formWithValue(bytes({static_cast<int>(constant)})), "f")).type, constant);
}

TEST(DfmBinaryReader, ReadsSetsListsAndCollections) {
  // A set lists names until an empty name, the single 0 byte.
  Value set = onlyValue(readBinaryForm(formWithValue(bytes({11}) + shortString("akLeft") + shortString("akTop") + bytes({0})), "f"));
  EXPECT_EQ(set.names, (std::vector<std::string>{"akLeft", "akTop"}));

  // A list runs until a 0 byte. The second element is a nested list holding Int8 7.
  Value list = onlyValue(readBinaryForm(formWithValue(bytes({1, 6}) + shortString("a") + bytes({1, 2, 7, 0}) + bytes({0})), "f"));
  ASSERT_EQ(list.list.size(), 2u);
  EXPECT_EQ(list.list[0].bytes, "a");
  EXPECT_EQ(list.list[1].list.at(0).integer, 7);

  // Two items: the first with order 3 and a Width property, the second without order or properties.
  std::string collection = bytes({14, 2, 3, 1}) + shortString("Width") + bytes({2, 50, 0}) + bytes({1, 0}) + bytes({0});
  // Each item may begin with an order value, then has list marker 1, its properties and a 0. A
  // last 0 ends the collection.
  Value items = onlyValue(readBinaryForm(formWithValue(collection), "f"));
  ASSERT_EQ(items.items.size(), 2u);
  ASSERT_TRUE(items.items[0].order.has_value());
  EXPECT_EQ(items.items[0].order->integer, 3);
  EXPECT_EQ(items.items[0].properties.at(0).name, "Width");
  EXPECT_EQ(items.items[0].properties.at(0).value.integer, 50);
  EXPECT_FALSE(items.items[1].order.has_value());
  EXPECT_TRUE(items.items[1].properties.empty());
}

// The filer flags sit in the low bits of the prefix byte: 0xF1 gives inherited and 0xF6 gives
// childPosition plus inlined. Because childPosition is set, a position value (Int8 4) follows. The
// two zeros after the child end its properties and its children.
TEST(DfmBinaryReader, ReadsChildrenWithFilerFlagsAndPosition) {
  std::string child = bytes({0xF6, 2, 4}) + shortString("TButton") + shortString("OK") + bytes({0, 0});
  std::string form = "TPF0" + bytes({0xF1}) + shortString("TForm1") + shortString("Form1") + bytes({0}) + child + bytes({0});
  Component root = readBinaryForm(form, "f.dfm").root;
  EXPECT_EQ(root.filerFlags, std::optional<std::uint8_t>(filer::inherited));
  ASSERT_EQ(root.children.size(), 1u);
  const Component& button = root.children[0];
  EXPECT_EQ(button.className, "TButton");
  EXPECT_EQ(button.name, "OK");
  EXPECT_EQ(button.filerFlags, std::optional<std::uint8_t>(filer::childPosition | filer::inlined));
  ASSERT_TRUE(button.childPosition.has_value());
  EXPECT_EQ(button.childPosition->integer, 4);
}

// The header holds a 0xFF byte, a two-byte type, a zero-terminated name, flags read little-endian
// (0x30,0x10 give 0x1030) and a four-byte stream size. Here the size fits in its first byte
// because the stream is under 256 bytes.
TEST(DfmBinaryReader, ReadsWithAndWithoutResourceHeader) {
  std::string stream = formWithValue(bytes({2, 5}));
  BinaryForm plain = readBinaryForm(stream, "plain.dfm");
  EXPECT_FALSE(plain.resource.has_value());

  const auto size = static_cast<int>(stream.size());
  std::string header = bytes({0xFF, 0x0A, 0x00}) + "TFORM1" + bytes({0, 0x30, 0x10, size, 0, 0, 0});
  BinaryForm wrapped = readBinaryForm(header + stream, "wrapped.dfm");
  ASSERT_TRUE(wrapped.resource.has_value());
  EXPECT_EQ(wrapped.resource->name, "TFORM1");
  EXPECT_EQ(wrapped.resource->flags, 0x1030);
  EXPECT_EQ(wrapped.root.className, "TForm1");
  EXPECT_EQ(wrapped.root.properties.at(0).value.integer, 5);
}

// A missing exception is recorded with ADD_FAILURE. The message is matched as a substring, so
// expectedText may be only part of it.
void expectFormError(const std::string& form, const std::string& expectedText) {
  try {
    readBinaryForm(form, "bad.dfm");
    ADD_FAILURE() << "no error for a form expected to fail with: " << expectedText;
  } catch (const FormError& error) {
    EXPECT_NE(std::string(error.what()).find(expectedText), std::string::npos) << error.what();
  }
}

// formWithValue puts the value's type byte at offset 22: "TPF0" 4 + TForm1 7 + Form1 6 + Prop 5.
// In the header, the type begins at offset 1 and the size at offset 7, after the marker, type, "A"
// with its 0 and the flags.
TEST(DfmBinaryReader, MalformedFormsNameFileAndOffset) {
  expectFormError("XPF0", "bad.dfm: offset 0: missing TPF0 signature");
  expectFormError(formWithValue(bytes({99})), "bad.dfm: offset 22: unknown value type 99");
  expectFormError(bytes({0xFF, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0}), "bad.dfm: offset 1: resource type");
  expectFormError(bytes({0xFF, 0x0A, 0x00, 'A', 0, 0, 0, 100, 0, 0, 0}) + "TPF0", "offset 7: resource size 100");
  // A length field claiming 4 GiB must fail without allocating it.
  expectFormError(formWithValue(bytes({12, 0xFF, 0xFF, 0xFF, 0xFF})), "truncated string or binary data");
  expectFormError(formWithValue(bytes({18, 0xFF, 0xFF, 0xFF, 0xFF})), "truncated wide string");
  // Order value Int8 1 is followed by 0 instead of the list marker 1.
  expectFormError(formWithValue(bytes({14, 2, 1, 0})), "collection item does not start with a list marker");
}

// 100000 list openers and 5000 chained children must both end in an error instead of unbounded
// recursion.
TEST(DfmBinaryReader, DeepNestingIsRejected) {
  std::string nestedLists = formWithValue(std::string(100000, '\x01'));
  expectFormError(nestedLists, "nested too deeply");

  std::string nestedChildren = "TPF0";
  for (int i = 0; i < 5000; ++i) nestedChildren += shortString("TPanel") + shortString("P") + bytes({0});
  expectFormError(nestedChildren, "nested too deeply");
}

// Builds a stream that reaches a set, a collection with order and Extended value, and a child with
// flags, position and a wide string. The full stream must read without error, so each failure
// below comes from the cut alone.
TEST(DfmBinaryReader, EveryTruncationIsAFormError) {
  std::string set = bytes({11}) + shortString("a") + bytes({0});
  std::string child = bytes({0xF2, 2, 1}) + shortString("TEdit") + shortString("E") + shortString("P") +
                      bytes({18, 1, 0, 0, 0, 0x41, 0}) + bytes({0, 0});
  std::string stream = "TPF0" + shortString("TForm1") + shortString("Form1") + shortString("S") + set +
                       shortString("C") + bytes({14, 2, 1, 1}) + shortString("X") + bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, 0, 0}) +
                       bytes({0}) + child + bytes({0});
  std::string header = bytes({0xFF, 0x0A, 0x00, 'F', 0, 0x30, 0x10, static_cast<int>(stream.size()), 0, 0, 0});
  for (const std::string& full : {stream, header + stream}) {
    ASSERT_NO_THROW(readBinaryForm(full, "full.dfm"));
    // Every strict prefix, with and without the header, must throw FormError.
    for (std::size_t length = 0; length < full.size(); ++length)
      EXPECT_THROW(readBinaryForm(std::string_view(full).substr(0, length), "cut.dfm"), FormError) << length;
  }
}

}  // namespace
}  // namespace dfm
