#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/dfm/component.h"

namespace dfm {

// The 16-bit resource header some form files start with: byte 0xFF, 16-bit type 10, the
// zero-terminated resource name, 16-bit memory flags, 32-bit size of the component stream.
struct ResourceHeader {
  std::string name;
  std::uint16_t flags = 0x1030;  // moveable, pure, discardable
};

struct BinaryForm {
  std::optional<ResourceHeader> resource;
  Component root;
};

// The header the IDE writes for a form: the upper-cased class name and the default flags.
ResourceHeader resourceHeaderFor(const Component& root);

// Reads a binary form, with or without the resource header. A malformed or truncated form throws
// FormError naming fileName and the byte offset.
BinaryForm readBinaryForm(std::string_view bytes, std::string_view fileName);

// Writes "TPF0" and the component stream, preceded by the resource header when one is given.
// Throws FormError when a name or value does not fit its encoding.
std::string writeBinaryForm(const Component& root,
                            const std::optional<ResourceHeader>& resource = std::nullopt);

}  // namespace dfm
