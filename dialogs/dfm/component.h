#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dfm {

// The value type byte that precedes every property value in the binary stream.
enum class ValueType : std::uint8_t {
  Null = 0,
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,
  String = 6,
  Ident = 7,
  False = 8,
  True = 9,
  Binary = 10,
  Set = 11,
  LString = 12,
  Nil = 13,
  Collection = 14,
  Single = 15,
  Currency = 16,
  Date = 17,
  WString = 18,
  Int64 = 19,
  UTF8String = 20,
  Double = 21,
};

// Components, lists and collections nested deeper than this are rejected by both readers.
inline constexpr int maxNestingDepth = 100;

struct Property;
struct CollectionItem;

// One typed property value. Which members are used depends on the type; the value keeps its exact
// type so that writing it back gives the bytes it was read from.
struct Value {
  ValueType type = ValueType::Null;
  std::int64_t integer = 0;           // Int8, Int16, Int32, Int64; Currency in units of 1/10000
  std::string bytes;                  // String, LString, Ident, UTF8String, Binary; the raw
                                      // little-endian bits of Extended, Single, Double and Date
  std::u16string wide;                // WString
  std::vector<std::string> names;     // Set
  std::vector<Value> list;            // List
  std::vector<CollectionItem> items;  // Collection

  // An integer in the smallest of Int8, Int16, Int32 and Int64 that holds it.
  static Value fromInteger(std::int64_t number);
  static Value fromExtended(long double number);
  static Value fromSingle(float number);
  static Value fromDouble(double number);
  static Value fromDate(double days);
  static Value fromCurrency(long double amount);
  // Latin-1 bytes as String (up to 255 bytes) or LString.
  static Value fromLatin1(std::string text);
  static Value fromWide(std::u16string text);
  static Value fromIdent(std::string name);
  static Value fromBoolean(bool flag);

  bool isFloat() const;
  // The number held by an integer, float or currency value.
  long double number() const;
};

struct Property {
  std::string name;  // dotted for nested objects, e.g. "Font.Name"
  Value value;
};

struct CollectionItem {
  std::optional<Value> order;  // integer value written before the item, when present
  std::vector<Property> properties;
};

// Filer flags kept in the optional prefix byte (0xF0 | flags) before a component.
namespace filer {
inline constexpr std::uint8_t inherited = 0x01;
inline constexpr std::uint8_t childPosition = 0x02;
inline constexpr std::uint8_t inlined = 0x04;
}  // namespace filer

struct Component {
  std::string className;
  std::string name;
  std::optional<std::uint8_t> filerFlags;  // absent: no prefix byte
  std::optional<Value> childPosition;      // integer value, with filer::childPosition set
  std::vector<Property> properties;
  std::vector<Component> children;

  // Case-insensitive look-up by property name; null when absent.
  const Property* findProperty(std::string_view propertyName) const;
};

}  // namespace dfm
