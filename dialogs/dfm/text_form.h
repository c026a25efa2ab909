#pragma once

#include <string>
#include <string_view>

#include "dialogs/dfm/component.h"

namespace dfm {

// Reads the text form of a form file (UTF-8, optionally with a byte-order mark):
//   object Name: TClass [position]   (or inherited / inline)
//     Prop = value                   (dotted names such as Font.Name)
//     object ... end                 (children after the properties)
//   end
// Values: integers (decimal or $hex, stored in the smallest integer type), floats (Extended, or
// Single / Currency / Date with the suffix s / c / d), quoted strings with '' escapes, #nn
// characters and + concatenation, identifiers, True, False, nil, ( lists ), [ sets ],
// { hex binary } and < item ... end > collections. Errors throw FormError naming fileName, the
// line and the column.
Component readTextForm(std::string_view text, std::string_view fileName);

// Writes the text form the way the IDE lays it out (two-space indentation, long strings split
// with +, binary data in lines of 32 bytes). Reading the result back gives the same tree except
// that integers take their smallest type, Double values become Extended and text made of
// characters up to 255 becomes String or LString. Throws FormError for values the text form has
// no spelling for (NaN, infinities, a bare Null value).
std::string writeTextForm(const Component& root);

}  // namespace dfm
