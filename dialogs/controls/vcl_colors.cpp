/*
 * Converts between colour texts and their 32-bit numbers, and maps numbers to screen colours. The
 * namedColors table serves all lookups: colorOfIdentifier and normalizeColorText search every
 * entry by name, colorText searches by number but skips the trailing aliases, and parseColor tries
 * a name before a plain integer. screenColor splits a number into the system-colour case, resolved
 * through systemPaletteColor against a given palette, and the plain BGR case.
 */
#include "dialogs/controls/vcl_colors.h"

#include <array>
#include <cstdio>
#include <utility>

#include "dialogs/controls/display_text.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

// Sets the top byte to FF and keeps the index in the low bits: index 15 gives FF00000F.
constexpr std::int32_t systemColor(int index) { return static_cast<std::int32_t>(0xFF000000u | static_cast<unsigned>(index)); }
constexpr std::int32_t colorNone = 0x1FFFFFFF;
constexpr std::int32_t colorDefault = 0x20000000;

// In the order the designer looks them up: the first name of a number is its display text.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 54> namedColors = {{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080},      {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},       {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},        {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},      {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},      {"clMedGray", 0xA4A0A0},
    {"clScrollBar", systemColor(0)},            {"clBackground", systemColor(1)},
    {"clActiveCaption", systemColor(2)},        {"clInactiveCaption", systemColor(3)},
    {"clMenu", systemColor(4)},                 {"clWindow", systemColor(5)},
    {"clWindowFrame", systemColor(6)},          {"clMenuText", systemColor(7)},
    {"clWindowText", systemColor(8)},           {"clCaptionText", systemColor(9)},
    {"clActiveBorder", systemColor(10)},        {"clInactiveBorder", systemColor(11)},
    {"clAppWorkSpace", systemColor(12)},        {"clHighlight", systemColor(13)},
    {"clHighlightText", systemColor(14)},       {"clBtnFace", systemColor(15)},
    {"clBtnShadow", systemColor(16)},           {"clGrayText", systemColor(17)},
    {"clBtnText", systemColor(18)},             {"clInactiveCaptionText", systemColor(19)},
    {"clBtnHighlight", systemColor(20)},        {"cl3DDkShadow", systemColor(21)},
    {"cl3DLight", systemColor(22)},             {"clInfoText", systemColor(23)},
    {"clInfoBk", systemColor(24)},              {"clHotLight", systemColor(26)},
    {"clGradientActiveCaption", systemColor(27)}, {"clGradientInactiveCaption", systemColor(28)},
    {"clMenuHighlight", systemColor(29)},       {"clMenuBar", systemColor(30)},
    {"clNone", colorNone},                      {"clDefault", colorDefault},
    // Aliases: accepted, never shown for a number.
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
}};
// The two aliases must stay at the end of namedColors; colorText stops this many entries early, so
// clSilver, not clLtGray, names C0C0C0.
constexpr std::size_t aliasCount = 2;

// The palette entry that stands for each system colour index.
QColor systemPaletteColor(int index, const QPalette& palette) {
    using R = QPalette::ColorRole;
    // Indexes without a case, such as 15 (clBtnFace), 4 (clMenu) and 1 (clBackground), take the
    // button colour.
    switch (index) {
    case 5: return palette.color(R::Base);                                   // clWindow
    case 8: case 7: return palette.color(R::WindowText);                     // clWindowText, clMenuText
    case 13: case 2: case 27: case 29: return palette.color(R::Highlight);   // highlight, active caption
    case 14: case 9: return palette.color(R::HighlightedText);
    case 16: case 12: case 0: return palette.color(R::Mid);                  // shadow, workspace, scroll bar
    case 17: case 19: return palette.color(QPalette::Disabled, R::Text);     // grey text
    case 18: return palette.color(R::ButtonText);
    case 20: return palette.color(R::Light);
    case 21: case 6: return palette.color(R::Shadow);
    case 22: return palette.color(R::Midlight);
    case 23: return palette.color(R::ToolTipText);
    case 24: return palette.color(R::ToolTipBase);
    case 26: return palette.color(R::Link);
    case 3: case 28: return palette.color(R::Dark);                          // inactive caption
    default: return palette.color(R::Button);                                // clBtnFace, menus, borders
    }
}

}  // namespace

std::optional<std::int32_t> colorOfIdentifier(std::string_view identifier) {
    // A linear, case-insensitive search over all entries, aliases included, so "CLLTGRAY" gives
    // C0C0C0.
    for (const auto& [name, value] : namedColors)
        if (platform::equalsIgnoringCase(name, identifier)) return value;
    return std::nullopt;
}

std::string colorText(std::int32_t color) {
    // Example: 0000FF matches clRed; 123456 matches nothing and falls through to the hex form.
    for (std::size_t i = 0; i + aliasCount < namedColors.size(); ++i)
        if (namedColors[i].second == color) return std::string(namedColors[i].first);
    char buffer[16];
    // The unsigned cast makes negative numbers print as eight hex digits: systemColor(5) gives
    // "$FF000005"; ten characters with the terminator fit the buffer.
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(color));
    return buffer;
}

std::optional<std::int32_t> parseColor(std::string_view text) {
    // A name wins over an integer reading of the same text.
    if (std::optional<std::int32_t> named = colorOfIdentifier(text)) return named;
    return parseInteger(text);
}

std::optional<std::string> normalizeColorText(std::string_view text) {
    // Returns the table's spelling, so "CLRED" becomes "clRed"; aliases keep their own name on
    // this path, unlike the number path below.
    for (const auto& [name, value] : namedColors)
        if (platform::equalsIgnoringCase(name, text)) return std::string(name);
    // Numbers go through colorText, so a number equal to a named value comes back as that name.
    if (std::optional<std::int32_t> number = parseInteger(text)) return colorText(*number);
    return std::nullopt;
}

QColor screenColor(std::int32_t color, const QPalette& systemColors) {
    auto bits = static_cast<std::uint32_t>(color);
    // Checked first: neither value has FF in its top byte, so both would otherwise be read as BGR
    // numbers.
    if (color == colorNone || color == colorDefault) return {};
    // The low byte is the system colour index handed to systemPaletteColor.
    if ((bits & 0xFF000000u) == 0xFF000000u) return systemPaletteColor(static_cast<int>(bits & 0xFF), systemColors);
    // Red is the low byte and blue the third: 00FF8000 gives red 00, green 80, blue FF; the top
    // byte plays no part here.
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF), static_cast<int>((bits >> 16) & 0xFF));
}

}  // namespace dialogs
