/*
 * Converts between the designer's point sizes and pixel heights at 96 pixels per inch, and builds
 * a QFont from a definition's family, height and style names. screenFont resolves the family
 * through substituteFamily, which caches lookUpFamily's answers so each family name is looked up
 * once. lookUpFamily uses the exact family when present, else falls back by keywords in the name.
 */
#include "dialogs/controls/vcl_fonts.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "dialogs/ansi_text.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

constexpr int pixelsPerInch = 96;
constexpr int largestPixelSize = 500;  // keeps a hostile height from asking for giant glyphs

bool nameContains(std::string_view family, std::string_view word) {
    // Only the family is lower-cased, so the words passed in must be lower case.
    return platform::asciiLowerCase(family).find(word) != std::string::npos;
}

QString lookUpFamily(std::string_view family) {
    QString requested = fromAnsi(family);
    // An empty name skips the database query and goes straight to the keyword fallbacks.
    if (!requested.isEmpty() && QFontDatabase::hasFamily(requested)) return requested;
    if (nameContains(family, "courier") || nameContains(family, "mono") || nameContains(family, "console") ||
        nameContains(family, "fixedsys") || nameContains(family, "terminal"))
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont hinted;
    // "MS Sans Serif" contains serif but also sans, so it gets the general font; "Times New Roman"
    // gets the serif default.
    if ((nameContains(family, "times") || nameContains(family, "serif") || nameContains(family, "georgia")) &&
        !nameContains(family, "sans")) {
        hinted.setStyleHint(QFont::Serif);
        return hinted.defaultFamily();
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Asking the font database costs a fontconfig query; a page names the same few families for all
// its controls, so each answer is kept. GUI thread only, like every font use.
QString substituteFamily(std::string_view family) {
    // std::less<> lets find take the string_view without building a std::string; entries are never
    // removed.
    static std::map<std::string, QString, std::less<>> resolved;
    const auto found = resolved.find(family);
    if (found != resolved.end()) return found->second;
    return resolved.emplace(std::string(family), lookUpFamily(family)).first->second;
}

}  // namespace

int fontSizeOfHeight(int height) {
    // Widened to long long so the magnitude of INT_MIN fits.
    long long pixels = std::llabs(static_cast<long long>(height));
    // Rounds to nearest: height -13 gives (936 + 48) / 96 = 10 points.
    return static_cast<int>((pixels * 72 + pixelsPerInch / 2) / pixelsPerInch);
}

int fontHeightOfSize(int size) {
    long long points = std::llabs(static_cast<long long>(size));
    // The inverse, with rounding: 10 points gives (960 + 36) / 72 = 13, returned as -13; the sign
    // of size is ignored.
    long long pixels = (points * pixelsPerInch + 36) / 72;
    return -static_cast<int>(std::min<long long>(pixels, std::numeric_limits<int>::max()));
}

QFont screenFont(std::string_view family, int height, const std::vector<std::string>& style) {
    QFont font(substituteFamily(family));
    // A positive cell height is taken as four fifths character height, so 20 gives 16 pixels; zero
    // leaves the font's default size.
    long long pixels = height < 0 ? -static_cast<long long>(height) : static_cast<long long>(height) * 4 / 5;
    if (pixels > 0) font.setPixelSize(static_cast<int>(std::min<long long>(pixels, largestPixelSize)));
    // Unrecognised style names are ignored.
    for (const std::string& name : style) {
        if (platform::equalsIgnoringCase(name, "fsBold")) font.setBold(true);
        else if (platform::equalsIgnoringCase(name, "fsItalic")) font.setItalic(true);
        else if (platform::equalsIgnoringCase(name, "fsUnderline")) font.setUnderline(true);
        else if (platform::equalsIgnoringCase(name, "fsStrikeOut")) font.setStrikeOut(true);
    }
    return font;
}

}  // namespace dialogs
