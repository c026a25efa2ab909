/*
 * Reads a binary form into a Component tree. readBinaryForm lets StreamReader consume an optional
 * resource header, checks the TPF0 signature, then reads the root component, whose properties,
 * values, collection items and child components are read recursively in stream order. Every read
 * goes through take on one shared offset, so a short stream throws FormError with the file name
 * and the offset where reading stopped. Depth counters passed down the recursion bound how far
 * components and values may nest.
 */
#include "dialogs/dfm/binary_form.h"


#include "dialogs/dfm/form_error.h"
#include "platform/ascii_text.h"

namespace dfm {
namespace {

constexpr std::string_view signature = "TPF0";
constexpr unsigned char resourceMarker = 0xFF;
constexpr std::uint16_t formResourceType = 10;

class StreamReader {
 public:
  StreamReader(std::string_view bytes, std::string_view fileName)
      : bytes_(bytes), fileName_(fileName) {}

  // Both overloads throw; the second reports the current offset, and the first an earlier one
  // saved by the caller, so the message points at the start of the bad field.
  [[noreturn]] void fail(const std::string& what, std::size_t at) const {
    throw FormError(std::string(fileName_) + ": offset " + std::to_string(at) + ": " + what);
  }
  [[noreturn]] void fail(const std::string& what) const { fail(what, offset_); }

  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return bytes_.size() - offset_; }

  // Cuts the view at an absolute end, so offset_ stays valid and remaining() then counts only
  // bytes inside the limit.
  void limitTo(std::size_t end) { bytes_ = bytes_.substr(0, end); }

  std::string_view take(std::uint64_t count, const char* what) {
    // Checked before slicing, so a truncated field throws instead of yielding a shorter view.
    if (count > remaining()) fail(std::string("truncated ") + what);
    std::string_view part = bytes_.substr(offset_, count);
    offset_ += count;
    return part;
  }

  std::uint64_t unsignedLittleEndian(int size, const char* what) {
    std::string_view part = take(size, what);
    std::uint64_t number = 0;
    // Little-endian: the bytes 34 12 read with size 2 give 0x1234.
    for (int i = size - 1; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(part[i]);
    return number;
  }

  std::uint8_t byte(const char* what) { return static_cast<std::uint8_t>(unsignedLittleEndian(1, what)); }
  // Lets loops test for a zero terminator without consuming it; the matching byte call then
  // consumes it.
  std::uint8_t peekByte(const char* what) {
    if (remaining() == 0) fail(std::string("truncated ") + what);
    return static_cast<unsigned char>(bytes_[offset_]);
  }

  std::string shortString(const char* what) {
    std::uint8_t length = byte(what);
    return std::string(take(length, what));
  }

  ResourceHeader resourceHeader() {
    // The marker byte, already checked by readBinaryForm.
    byte("resource header");
    std::size_t typeOffset = offset_;
    if (unsignedLittleEndian(2, "resource header") != formResourceType)
      fail("resource type is not 10 (form data)", typeOffset);
    ResourceHeader header;
    // Collects the name bytes up to, but not including, the zero byte.
    for (char c = static_cast<char>(byte("resource name")); c != '\0'; c = static_cast<char>(byte("resource name")))
      header.name += c;
    header.flags = static_cast<std::uint16_t>(unsignedLittleEndian(2, "resource header"));
    std::size_t sizeOffset = offset_;
    std::uint64_t size = unsignedLittleEndian(4, "resource header");
    if (size > remaining())
      fail("resource size " + std::to_string(size) + " exceeds the " + std::to_string(remaining()) +
               " bytes that follow",
           sizeOffset);
    // Bytes past the resource's stated size fall outside the view and are never read.
    limitTo(offset_ + size);
    return header;
  }

  Component component(int depth) {
    if (depth > maxNestingDepth) fail("components nested too deeply");
    Component result;
    // A byte whose high nibble is F is a filer-flags prefix rather than a class-name length; its
    // low nibble holds the flags.
    if ((peekByte("component") & 0xF0) == 0xF0) {
      std::uint8_t flags = byte("component") & 0x0F;
      result.filerFlags = flags;
      if (flags & filer::childPosition) result.childPosition = integerValue("child position");
    }
    result.className = shortString("class name");
    // offset_ - 1 points at the zero length byte just read.
    if (result.className.empty()) fail("empty class name", offset_ - 1);
    result.name = shortString("component name");
    while (peekByte("property list") != 0) result.properties.push_back(property(depth));
    // Consumes the zero byte that ends the property list; the children follow it.
    byte("property list");
    while (peekByte("child list") != 0) result.children.push_back(component(depth + 1));
    byte("child list");
    return result;
  }

 private:
  Property property(int depth) {
    Property result;
    result.name = shortString("property name");
    result.value = value(depth);
    return result;
  }

  Value integerValue(const char* what) {
    std::size_t at = offset_;
    // Reads any value, then rejects non-integers, Int64 included; depth 0 because it is not nested
    // in a list.
    Value result = value(0);
    if (result.type != ValueType::Int8 && result.type != ValueType::Int16 && result.type != ValueType::Int32)
      fail(std::string(what) + " is not an integer", at);
    return result;
  }

  static std::int64_t signExtend(std::uint64_t number, int size) {
    if (size == 8) return static_cast<std::int64_t>(number);
    std::uint64_t signBit = std::uint64_t{1} << (8 * size - 1);
    // Flipping and then subtracting the sign bit extends it: size 1 with FF gives 7F - 80 = -1,
    // while 7F gives 127. Eight bytes already fill the result.
    return static_cast<std::int64_t>((number ^ signBit) - signBit);
  }

  std::int64_t signedLittleEndian(int size) { return signExtend(unsignedLittleEndian(size, "integer"), size); }

  Value value(int depth) {
    if (depth > maxNestingDepth) fail("values nested too deeply");
    std::size_t typeOffset = offset_;
    std::uint8_t typeByte = byte("value type");
    Value result;
    // Any byte is cast; values without a case reach the default branch and fail there.
    result.type = static_cast<ValueType>(typeByte);
    switch (result.type) {
      case ValueType::Int8: result.integer = signedLittleEndian(1); break;
      case ValueType::Int16: result.integer = signedLittleEndian(2); break;
      case ValueType::Int32: result.integer = signedLittleEndian(4); break;
      case ValueType::Int64: result.integer = signedLittleEndian(8); break;
      // Currency is kept as the raw 64-bit integer, unscaled.
      case ValueType::Currency: result.integer = signedLittleEndian(8); break;
      // Extended, single, double and date values are kept as raw bytes.
      case ValueType::Extended: result.bytes = take(10, "extended value"); break;
      case ValueType::Single: result.bytes = take(4, "single value"); break;
      case ValueType::Double:
      case ValueType::Date: result.bytes = take(8, "double value"); break;
      case ValueType::String:
      case ValueType::Ident: result.bytes = shortString("string"); break;
      case ValueType::LString:
      case ValueType::UTF8String:
      // The 32-bit length is read first; take then checks it against the bytes left.
      case ValueType::Binary: result.bytes = take(unsignedLittleEndian(4, "length"), "string or binary data"); break;
      case ValueType::WString: {
        std::uint64_t units = unsignedLittleEndian(4, "length");
        std::string_view raw = take(units * 2, "wide string");
        // Reserved only after take has confirmed the units * 2 bytes exist, so an oversized count
        // throws before allocating.
        result.wide.reserve(units);
        for (std::size_t i = 0; i < raw.size(); i += 2)
          result.wide += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                               (static_cast<unsigned char>(raw[i + 1]) << 8));
        break;
      }
      case ValueType::False:
      case ValueType::True:
      case ValueType::Nil:
      case ValueType::Null: break;
      // Set names run until an empty name.
      case ValueType::Set:
        for (std::string name = shortString("set"); !name.empty(); name = shortString("set"))
          result.names.push_back(std::move(name));
        break;
      // Lists and collections recurse with depth + 1, so deeply nested lists also hit
      // maxNestingDepth.
      case ValueType::List:
        while (peekByte("list") != 0) result.list.push_back(value(depth + 1));
        byte("list");
        break;
      case ValueType::Collection:
        while (peekByte("collection") != 0) result.items.push_back(collectionItem(depth + 1));
        byte("collection");
        break;
      default: fail("unknown value type " + std::to_string(typeByte), typeOffset);
    }
    return result;
  }

  CollectionItem collectionItem(int depth) {
    CollectionItem item;
    // An item may begin with an integer order, found by peeking at the value type byte.
    std::uint8_t next = peekByte("collection item");
    if (next == static_cast<std::uint8_t>(ValueType::Int8) || next == static_cast<std::uint8_t>(ValueType::Int16) ||
        next == static_cast<std::uint8_t>(ValueType::Int32))
      item.order = integerValue("collection item order");
    std::size_t listOffset = offset_;
    // After the optional order, a List type byte must open the item's properties.
    if (byte("collection item") != static_cast<std::uint8_t>(ValueType::List))
      fail("collection item does not start with a list marker", listOffset);
    while (peekByte("collection item") != 0) item.properties.push_back(property(depth));
    byte("collection item");
    return item;
  }

  std::string_view bytes_;
  std::string_view fileName_;
  std::size_t offset_ = 0;
};

}  // namespace

// Upper-cases the class name; the flags keep ResourceHeader's default.
ResourceHeader resourceHeaderFor(const Component& root) {
  ResourceHeader header;
  header.name = platform::asciiUpperCase(root.className);
  return header;
}

BinaryForm readBinaryForm(std::string_view bytes, std::string_view fileName) {
  StreamReader reader(bytes, fileName);
  BinaryForm form;
  // A leading FF byte selects the resource header.
  if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == resourceMarker) form.resource = reader.resourceHeader();
  std::size_t signatureOffset = reader.offset();
  // The length check yields the missing-signature message, instead of a truncation error, for
  // short input.
  if (reader.remaining() < signature.size() || reader.take(signature.size(), "signature") != signature)
    reader.fail("missing TPF0 signature", signatureOffset);
  // Bytes after the root component's terminating zero are not examined.
  form.root = reader.component(0);
  return form;
}

}  // namespace dfm
