/*
 * Turns a component tree into the text form of a form definition. TextWriter walks each component
 * in turn: its header line, then its properties, then its children, then a closing "end", with two
 * spaces of indentation per level. Property values are written by type. Numbers take their
 * shortest round-trip text plus a type suffix, strings become quoted runs and #nn codes, and
 * binary data becomes lines of hex. Lists, collections and their items recurse one level deeper.
 * All output builds up in one string that take() moves out, and writeTextForm runs a fresh writer
 * from the root at level 0.
 */
#include <charconv>
#include <cmath>

#include "dialogs/dfm/form_error.h"
#include "dialogs/dfm/text_form.h"

namespace dfm {
namespace {

// Strings break after every 64 characters, counted as decoded code points rather than bytes.
constexpr std::size_t charactersPerStringLine = 64;
// Binary data starts a new line before every 32 bytes, which is 64 hex digits.
constexpr std::size_t bytesPerBinaryLine = 32;

std::string indentation(int level) { return std::string(static_cast<std::size_t>(level) * 2, ' '); }

template <typename T>
std::string shortestText(T number) {
  // Infinities and NaN have no text form, so they stop the whole write with a FormError.
  if (!std::isfinite(number)) throw FormError("the text form cannot hold an infinite or NaN value");
  char buffer[64];
  // std::to_chars without a format gives the shortest text that reads back to the same value; 64
  // characters are more than any float or double needs.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  std::string text(buffer, result.ptr);
  // A float without a point or exponent would read back as an integer.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Decodes a string value into code points. Wide strings join UTF-16 surrogate pairs, UTF-8 strings
// are decoded by their lead bytes, and any other string type maps each byte to the code point of
// the same number.
std::u32string charactersOf(const Value& value) {
  std::u32string chars;
  if (value.type == ValueType::WString) {
    for (std::size_t i = 0; i < value.wide.size(); ++i) {
      char32_t unit = value.wide[i];
      // A high surrogate followed by a low one becomes one code point, e.g. 0xD83D then 0xDE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a lone surrogate is kept as it is.
      if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < value.wide.size() && value.wide[i + 1] >= 0xDC00 &&
          value.wide[i + 1] < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (value.wide[++i] - 0xDC00);
      }
      chars += unit;
    }
  } else if (value.type == ValueType::UTF8String) {
    const std::string& bytes = value.bytes;
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char lead = static_cast<unsigned char>(bytes[i]);
      // The lead byte gives the number of continuation bytes (3 from 0xF0, 2 from 0xE0, 1 from
      // 0xC0) and keeps only its payload bits, e.g. 0xC3 keeps 0xC3 & 0x1F = 0x03.
      int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      char32_t code = extra == 0 ? lead : (lead & (0x3F >> extra));
      // The sequence must fit in the string, and every continuation byte must start with the bits
      // 10; e.g. 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
      bool valid = i + static_cast<std::size_t>(extra) < bytes.size();
      for (int k = 1; valid && k <= extra; ++k) {
        unsigned char part = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
        valid = (part & 0xC0) == 0x80;
        code = (code << 6) | (part & 0x3F);
      }
      // A cut-short or malformed sequence falls back to the lead byte alone as a code point, and
      // decoding resumes at the next byte.
      if (!valid) {
        extra = 0;
        code = lead;
      }
      chars += code;
      i += static_cast<std::size_t>(extra) + 1;
    }
  } else {
    for (char c : value.bytes) chars += static_cast<unsigned char>(c);
  }
  return chars;
}

// Printable ASCII goes between quotes, everything else as #nn, split into lines joined by +.
std::string quotedText(const std::u32string& chars, int level) {
  // An empty string still needs a pair of quotes to stand as a value.
  if (chars.empty()) return "''";
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // At each 64-character boundary any open quote is closed and the text goes on after " +" on a
    // new line one level deeper, so 130 characters span three lines.
    if (i > 0 && i % charactersPerStringLine == 0) {
      if (quoted) out += '\'';
      quoted = false;
      out += " +\n" + indentation(level + 1);
    }
    char32_t c = chars[i];
    if (c >= 0x20 && c < 0x7F) {
      if (!quoted) out += '\'';
      quoted = true;
      // A quote inside a quoted run is doubled.
      if (c == '\'') out += '\'';
      out += static_cast<char>(c);
    } else {
      if (quoted) out += '\'';
      quoted = false;
      // Other characters become # and the decimal code point, closing any open quote first: a tab
      // gives #9 and é gives #233.
      out += '#' + std::to_string(static_cast<std::uint32_t>(c));
    }
  }
  if (quoted) out += '\'';
  return out;
}

class TextWriter {
 public:
  std::string take() { return std::move(out_); }

  void component(const Component& component, int level) {
    std::uint8_t flags = component.filerFlags.value_or(0);
    // Inherited wins over inline; with neither flag, or no flags at all, the keyword is object.
    const char* keyword = (flags & filer::inherited) ? "inherited" : (flags & filer::inlined) ? "inline" : "object";
    out_ += indentation(level) + keyword + ' ';
    if (!component.name.empty()) out_ += component.name + ": ";
    out_ += component.className;
    // The child position is written only when its flag is set and a value is present.
    if ((flags & filer::childPosition) && component.childPosition)
      out_ += " [" + std::to_string(component.childPosition->integer) + "]";
    out_ += '\n';
    for (const Property& property : component.properties) this->property(property, level + 1);
    for (const Component& child : component.children) this->component(child, level + 1);
    out_ += indentation(level) + "end\n";
  }

 private:
  void property(const Property& property, int level) {
    out_ += indentation(level) + property.name + " = ";
    value(property.value, level);
    out_ += '\n';
  }

  void value(const Value& value, int level) {
    switch (value.type) {
      case ValueType::Int8:
      case ValueType::Int16:
      case ValueType::Int32:
      case ValueType::Int64: out_ += std::to_string(value.integer); break;
      case ValueType::Extended:
      case ValueType::Double: out_ += shortestText(value.number()); break;
      // Single values are narrowed to float first, so the shortest text is that of the float, e.g.
      // 0.1 rather than the digits of the widened double.
      case ValueType::Single: out_ += shortestText(static_cast<float>(value.number())) + 's'; break;
      case ValueType::Date: out_ += shortestText(static_cast<double>(value.number())) + 'd'; break;
      case ValueType::Currency: out_ += currencyText(value.integer) + 'c'; break;
      case ValueType::String:
      case ValueType::LString:
      case ValueType::WString:
      // Every string type goes through the same decoding and quoting, so equal characters give
      // equal text whatever the string type.
      case ValueType::UTF8String: out_ += quotedText(charactersOf(value), level); break;
      case ValueType::Ident: out_ += value.bytes; break;
      case ValueType::True: out_ += "True"; break;
      case ValueType::False: out_ += "False"; break;
      case ValueType::Nil: out_ += "nil"; break;
      case ValueType::Set: setText(value); break;
      case ValueType::Binary: binaryText(value.bytes, level); break;
      case ValueType::List: listText(value, level); break;
      case ValueType::Collection: collectionText(value, level); break;
      // Any other value type stops the write, naming its number in the message.
      default: throw FormError("the text form cannot hold a value of type " + std::to_string(static_cast<int>(value.type)));
    }
  }

  static std::string currencyText(std::int64_t units) {
    // Currency counts ten-thousandths: -12345 gives -1.2345 and 5 gives 0.0005. Negating in
    // unsigned arithmetic also covers the most negative value.
    std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    return (units < 0 ? "-" : "") + std::to_string(magnitude / 10000) + '.' + fraction;
  }

  void setText(const Value& value) {
    out_ += '[';
    // Set members are joined by ", " inside brackets; an empty set gives [].
    for (std::size_t i = 0; i < value.names.size(); ++i) out_ += (i ? ", " : "") + value.names[i];
    out_ += ']';
  }

  void binaryText(const std::string& bytes, int level) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out_ += '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // An empty value gives {}; otherwise every 32-byte block opens a line one level deeper.
      if (i % bytesPerBinaryLine == 0) out_ += '\n' + indentation(level + 1);
      auto byte = static_cast<unsigned char>(bytes[i]);
      out_ += digits[byte >> 4];
      out_ += digits[byte & 0x0F];
    }
    out_ += '}';
  }

  void listText(const Value& value, int level) {
    out_ += '(';
    for (const Value& element : value.list) {
      // Each element goes on its own line one level deeper; nested lists and collections indent
      // further from there.
      out_ += '\n' + indentation(level + 1);
      this->value(element, level + 1);
    }
    out_ += ')';
  }

  void collectionText(const Value& value, int level) {
    out_ += '<';
    for (const CollectionItem& item : value.items) {
      out_ += '\n' + indentation(level + 1) + "item";
      // Each item is "item", an optional order index in brackets, its properties two levels
      // deeper, and "end".
      if (item.order) out_ += " [" + std::to_string(item.order->integer) + "]";
      out_ += '\n';
      for (const Property& property : item.properties) this->property(property, level + 2);
      out_ += indentation(level + 1) + "end";
    }
    out_ += '>';
  }

  std::string out_;
};

}  // namespace

std::string writeTextForm(const Component& root) {
  TextWriter writer;
  writer.component(root, 0);
  return writer.take();
}

}  // namespace dfm
