/*
 * Builds Value objects from native numbers and text, reads numbers back out of them, and looks up
 * properties on a Component without regard to case. Float kinds keep their exact bits in bytes,
 * written by rawBits or encodeExtended, so number() can recover them with fromRawBits or
 * decodeExtended. Integers and Currency live in integer instead.
 */
#include "dialogs/dfm/component.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "dialogs/dfm/extended_float.h"
#include "platform/ascii_text.h"

namespace dfm {
namespace {

// Copies the in-memory bytes of number, so the result follows the host's byte order and float
// layout.
template <typename T>
std::string rawBits(T number) {
  std::string bits(sizeof(T), '\0');
  std::memcpy(bits.data(), &number, sizeof(T));
  return bits;
}

// Returns zero when bits has the wrong size, because number stays value-initialised.
template <typename T>
T fromRawBits(const std::string& bits) {
  T number{};
  if (bits.size() == sizeof(T)) std::memcpy(&number, bits.data(), sizeof(T));
  return number;
}

}  // namespace

Value Value::fromInteger(std::int64_t number) {
  Value value;
  value.integer = number;
  // Picks the narrowest signed range that holds number. For example, 200 exceeds 127 and becomes
  // Int16, -129 is also Int16, and 70000 becomes Int32.
  if (number >= std::numeric_limits<std::int8_t>::min() && number <= std::numeric_limits<std::int8_t>::max())
    value.type = ValueType::Int8;
  else if (number >= std::numeric_limits<std::int16_t>::min() && number <= std::numeric_limits<std::int16_t>::max())
    value.type = ValueType::Int16;
  else if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
    value.type = ValueType::Int32;
  else
    value.type = ValueType::Int64;
  return value;
}

Value Value::fromExtended(long double number) {
  Value value;
  value.type = ValueType::Extended;
  value.bytes = encodeExtended(number);
  return value;
}

Value Value::fromSingle(float number) {
  Value value;
  value.type = ValueType::Single;
  value.bytes = rawBits(number);
  return value;
}

Value Value::fromDouble(double number) {
  Value value;
  value.type = ValueType::Double;
  value.bytes = rawBits(number);
  return value;
}

// Date uses the same 8-byte encoding as Double and differs only in its type byte.
Value Value::fromDate(double days) {
  Value value = fromDouble(days);
  value.type = ValueType::Date;
  return value;
}

Value Value::fromCurrency(long double amount) {
  Value value;
  value.type = ValueType::Currency;
  // Stored as a count of 1/10000 units, rounded to nearest. For example, 1.23456 becomes 12346.
  value.integer = static_cast<std::int64_t>(std::llround(amount * 10000));
  return value;
}

Value Value::fromLatin1(std::string text) {
  Value value;
  // The type depends on length because String has a one-byte length prefix when written. Text of
  // 256 bytes or more becomes LString.
  value.type = text.size() <= 255 ? ValueType::String : ValueType::LString;
  value.bytes = std::move(text);
  return value;
}

Value Value::fromWide(std::u16string text) {
  Value value;
  value.type = ValueType::WString;
  value.wide = std::move(text);
  return value;
}

Value Value::fromIdent(std::string name) {
  Value value;
  value.type = ValueType::Ident;
  value.bytes = std::move(name);
  return value;
}

Value Value::fromBoolean(bool flag) {
  Value value;
  value.type = flag ? ValueType::True : ValueType::False;
  return value;
}

// Currency counts as a float here even though it is held in integer.
bool Value::isFloat() const {
  return type == ValueType::Extended || type == ValueType::Single || type == ValueType::Double ||
         type == ValueType::Date || type == ValueType::Currency;
}

long double Value::number() const {
  switch (type) {
    case ValueType::Extended:
      // An Extended value with the wrong byte count reads as 0 instead of being passed to
      // decodeExtended, which expects 10 bytes.
      return bytes.size() == 10 ? decodeExtended(bytes) : 0;
    case ValueType::Single:
      return fromRawBits<float>(bytes);
    case ValueType::Double:
    case ValueType::Date:
      return fromRawBits<double>(bytes);
    case ValueType::Currency:
      return static_cast<long double>(integer) / 10000;
    default:
      // Integer types read integer. Types that hold no number, such as String, also land here and
      // return integer, which stays 0 unless it was set.
      return static_cast<long double>(integer);
  }
}

// A linear scan that returns the first match, so when two names differ only in case, the earlier
// one wins.
const Property* Component::findProperty(std::string_view propertyName) const {
  for (const Property& property : properties)
    if (platform::equalsIgnoringCase(property.name, propertyName)) return &property;
  return nullptr;
}

}  // namespace dfm
