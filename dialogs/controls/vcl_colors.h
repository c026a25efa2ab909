#pragma once
#include <QColor>
#include <QPalette>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dialogs {

// Colours as the definitions write them: an identifier (clRed, clBtnFace ...) or a number
// $00BBGGRR; system colours are $FF0000nn (nn = the system colour index), clNone $1FFFFFFF and
// clDefault $20000000.

// The number of a colour identifier (letter case ignored).
std::optional<std::int32_t> colorOfIdentifier(std::string_view identifier);

// The display text of a colour: its identifier when it has one, else "$00BBGGRR".
std::string colorText(std::int32_t color);

// A colour display text (identifier or number) as the number; nothing for other texts.
std::optional<std::int32_t> parseColor(std::string_view text);

// The same text in its canonical form: an identifier in its usual spelling, a number with a name
// as that name, any other number as "$00BBGGRR".
std::optional<std::string> normalizeColorText(std::string_view text);

// The colour on screen: system colours from the palette; invalid for clNone and clDefault.
QColor screenColor(std::int32_t color, const QPalette& systemColors);

}  // namespace dialogs
