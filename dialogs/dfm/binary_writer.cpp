/*
 * Serialises a Component tree into the binary form stream. writeBinaryForm starts a buffer with
 * the TPF0 signature and hands the root to StreamWriter, which appends each component, its
 * properties and their typed values depth-first into one string. Every value is a type byte
 * followed by a payload whose size depends on that type, and components, property lists, lists,
 * sets and collections each end with a zero byte. When a ResourceHeader is given, a second
 * StreamWriter builds a header from the resource name, its flags and the finished stream's length,
 * and the header and stream are concatenated. A value the format cannot hold throws FormError, and
 * no string is returned.
 */
#include "dialogs/dfm/binary_form.h"

#include <limits>

#include "dialogs/dfm/form_error.h"

namespace dfm {
namespace {

// Output builds up in out_, and the public methods append to it directly, so the order of calls is
// the byte order of the stream.
class StreamWriter {
 public:
  std::string& out() { return out_; }

  // Writes the low size bytes of number, least significant first. For example, 0x1234 with size 2
  // appends 0x34 then 0x12. Higher bytes are dropped, so a negative integer cast to uint64 is
  // written as its two's-complement low bytes.
  void littleEndian(std::uint64_t number, int size) {
    for (int i = 0; i < size; ++i) out_ += static_cast<char>((number >> (8 * i)) & 0xFF);
  }

  // Writes one length byte and then the text, so text over 255 bytes is rejected. The error names
  // the field with what and quotes the first 40 bytes.
  void shortString(const std::string& text, const char* what) {
    if (text.size() > 255) throw FormError(std::string(what) + " longer than 255 bytes: " + text.substr(0, 40) + "...");
    out_ += static_cast<char>(text.size());
    out_ += text;
  }

  // Writes a four-byte little-endian length and then the raw bytes.
  void longBytes(const std::string& data) {
    checkFitsLength(data.size());
    littleEndian(data.size(), 4);
    out_ += data;
  }

  // The layout is an optional prefix byte, the class name, the name, the properties, a zero, the
  // children and a final zero. The prefix keeps only the low four flag bits under 0xF0, so flags
  // 0x03 give 0xF3.
  void component(const Component& component) {
    if (component.filerFlags) {
      out_ += static_cast<char>(0xF0 | (*component.filerFlags & 0x0F));
      // The child position value follows the prefix only when its flag is set, and it must be an
      // 8-, 16- or 32-bit integer.
      if (*component.filerFlags & filer::childPosition) {
        if (!component.childPosition || !isSmallInteger(*component.childPosition))
          throw FormError("component " + component.name + " has no integer child position");
        value(*component.childPosition);
      }
    }
    // An empty class name is rejected, but an empty component name is written as a zero length
    // byte.
    if (component.className.empty()) throw FormError("component " + component.name + " has no class name");
    shortString(component.className, "class name");
    shortString(component.name, "component name");
    for (const Property& property : component.properties) this->property(property);
    // This zero ends the property list, and the second zero after the children ends the component.
    out_ += '\0';
    for (const Component& child : component.children) this->component(child);
    out_ += '\0';
  }

 private:
  static bool isSmallInteger(const Value& value) {
    return value.type == ValueType::Int8 || value.type == ValueType::Int16 || value.type == ValueType::Int32;
  }

  // Lengths are written in 4 bytes, so sizes above 4294967295 cannot be encoded.
  static void checkFitsLength(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) throw FormError("value longer than 4 GiB");
  }

  void property(const Property& property) {
    if (property.name.empty()) throw FormError("property without a name");
    shortString(property.name, "property name");
    value(property.value);
  }

  // Float payloads are copied byte for byte from bytes, so their length must equal the width of
  // the type: 10 for Extended, 4 for Single, and 8 for Double and Date.
  void fixedBits(const Value& value, std::size_t size) {
    if (value.bytes.size() != size) throw FormError("floating-point value with " + std::to_string(value.bytes.size()) + " bytes");
    out_ += value.bytes;
  }

  // The type byte comes first, then the payload that type needs. Currency shares Int64's 8-byte
  // path because integer already holds it scaled by 10000.
  void value(const Value& value) {
    out_ += static_cast<char>(value.type);
    switch (value.type) {
      case ValueType::Int8: littleEndian(static_cast<std::uint64_t>(value.integer), 1); break;
      case ValueType::Int16: littleEndian(static_cast<std::uint64_t>(value.integer), 2); break;
      case ValueType::Int32: littleEndian(static_cast<std::uint64_t>(value.integer), 4); break;
      case ValueType::Int64:
      case ValueType::Currency: littleEndian(static_cast<std::uint64_t>(value.integer), 8); break;
      case ValueType::Extended: fixedBits(value, 10); break;
      case ValueType::Single: fixedBits(value, 4); break;
      case ValueType::Double:
      case ValueType::Date: fixedBits(value, 8); break;
      case ValueType::String:
      case ValueType::Ident: shortString(value.bytes, "string"); break;
      case ValueType::LString:
      case ValueType::UTF8String:
      case ValueType::Binary: longBytes(value.bytes); break;
      // The WString length counts UTF-16 units, not bytes, and each unit follows as two
      // little-endian bytes.
      case ValueType::WString:
        checkFitsLength(value.wide.size());
        littleEndian(value.wide.size(), 4);
        for (char16_t unit : value.wide) littleEndian(unit, 2);
        break;
      // These types carry no payload beyond their type byte.
      case ValueType::False:
      case ValueType::True:
      case ValueType::Nil:
      case ValueType::Null: break;
      case ValueType::Set:
        for (const std::string& name : value.names) {
          if (name.empty()) throw FormError("empty name in a set");
          shortString(name, "set element");
        }
        out_ += '\0';
        break;
      case ValueType::List:
        for (const Value& element : value.list) this->value(element);
        out_ += '\0';
        break;
      case ValueType::Collection:
        // Each item is an optional integer order value, then a List type byte, the item's
        // properties and a zero. A final zero ends the collection.
        for (const CollectionItem& item : value.items) {
          if (item.order) {
            if (!isSmallInteger(*item.order)) throw FormError("collection item order is not an integer");
            this->value(*item.order);
          }
          out_ += static_cast<char>(ValueType::List);
          for (const Property& property : item.properties) this->property(property);
          out_ += '\0';
        }
        out_ += '\0';
        break;
      // Reached for any type byte outside the enumerators handled above.
      default: throw FormError("unknown value type " + std::to_string(static_cast<int>(value.type)));
    }
  }

  std::string out_;
};

}  // namespace

// Without a resource, the stream is returned on its own.
std::string writeBinaryForm(const Component& root, const std::optional<ResourceHeader>& resource) {
  StreamWriter stream;
  stream.out() = "TPF0";
  stream.component(root);
  if (!resource) return std::move(stream.out());

  StreamWriter header;
  header.out() += static_cast<char>(0xFF);
  header.littleEndian(10, 2);
  // The name is written zero-terminated, so an embedded zero byte would cut it short.
  if (resource->name.find('\0') != std::string::npos) throw FormError("resource name contains a zero byte");
  header.out() += resource->name;
  header.out() += '\0';
  header.littleEndian(resource->flags, 2);
  // The header records the stream size in 4 bytes and comes before the stream in the returned
  // string.
  header.littleEndian(stream.out().size(), 4);
  return header.out() + stream.out();
}

}  // namespace dfm
