/*
 * Builds a push button for the three button kinds and keeps it in step with stored properties.
 * applyKind turns a bit-button kind into caption, default and cancel values. showGlyph picks the
 * icon from a loaded glyph bitmap, then the kind's standard picture, otherwise none. The glyph
 * comes only from binary Glyph.Data, and only its first sub-picture is shown.
 */
#include "dialogs/controls/button_control.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QStyle>

#include <array>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/vcl_picture.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

// One bit-button kind: the property value that names it, the caption it supplies and the style's
// standard icon for it.
struct BitButtonKind {
    std::string_view kind;
    std::string_view caption;
    QStyle::StandardPixmap picture;
};

constexpr std::array<BitButtonKind, 10> bitButtonKinds = {{
    {"bkOK", "OK", QStyle::SP_DialogOkButton},
    {"bkCancel", "Cancel", QStyle::SP_DialogCancelButton},
    {"bkHelp", "&Help", QStyle::SP_DialogHelpButton},
    {"bkYes", "&Yes", QStyle::SP_DialogYesButton},
    {"bkNo", "&No", QStyle::SP_DialogNoButton},
    {"bkClose", "&Close", QStyle::SP_DialogCloseButton},
    {"bkAbort", "Abort", QStyle::SP_DialogAbortButton},
    {"bkRetry", "&Retry", QStyle::SP_DialogRetryButton},
    {"bkIgnore", "&Ignore", QStyle::SP_DialogIgnoreButton},
    {"bkAll", "&All", QStyle::SP_DialogYesToAllButton},
}};

// This is a linear search by exact name. It returns null for bkCustom or any unknown name, and
// then the caption and roles are left alone.
const BitButtonKind* bitButtonKind(const std::string& kind) {
    for (const BitButtonKind& each : bitButtonKinds)
        if (each.kind == kind) return &each;
    return nullptr;
}

}  // namespace

ButtonControl::ButtonControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QPushButton(parent)), button_(static_cast<QPushButton*>(widget())) {
    // Auto-default is off, so a button becomes the dialog's default only through the Default
    // property.
    button_->setAutoDefault(false);
    if (kind == ControlKind::SpeedButton) button_->setFocusPolicy(Qt::NoFocus);
    // Clicks are connected through context(), so the connection lasts only as long as that object.
    QObject::connect(button_, &QPushButton::clicked, context(), [this] { report(ControlEvent::Click); });
}

bool ButtonControl::loadBinaryProperty(std::string_view propertyName, const std::string& bytes) {
    // A plain TButton has no glyph, so its Glyph.Data is reported as unhandled. The name match
    // ignores letter case.
    if (kind() == ControlKind::Button || !platform::equalsIgnoringCase(propertyName, "Glyph.Data")) return false;
    // Unreadable bitmap data leaves a null image, which counts as no glyph. The icon changes only
    // when showGlyph runs later, for Kind or NumGlyphs.
    glyph_ = readBitmapData(bytes).value_or(QImage());
    return true;
}

bool ButtonControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Caption") {
        button_->setText(fromAnsiLines(text));
    } else if (propertyName == "Default") {
        // Only the exact text "True" turns a flag on; any other text, including "true", turns it
        // off.
        button_->setDefault(text == "True");
    } else if (propertyName == "Flat") {
        button_->setFlat(text == "True");
    } else if (propertyName == "Kind") {
        applyKind();
    } else if (propertyName == "NumGlyphs") {
        // A NumGlyphs below 1, or text that is not a number, is refused.
        if (parseInteger(text).value_or(0) < 1) return false;
        showGlyph();
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

// A kind other than bkCustom gives the button its caption (at load only when the definition gave
// none), its default or cancel role and its picture.
void ButtonControl::applyKind() {
    const BitButtonKind* kind = bitButtonKind(stored("Kind"));
    if (kind) {
        // While loading, a caption from the definition wins over the kind's caption. After load,
        // setting Kind always replaces the caption.
        if (!loading() || stored("Caption").empty()) store("Caption", std::string(kind->caption));
        // bkOK and bkYes make the button default, and bkCancel and bkNo mark it cancel. Every
        // other known kind clears both.
        store("Default", booleanText(kind->kind == "bkOK" || kind->kind == "bkYes"));
        store("Cancel", booleanText(kind->kind == "bkCancel" || kind->kind == "bkNo"));
        button_->setText(fromAnsiLines(stored("Caption")));
        button_->setDefault(storedFlag("Default"));
    }
    // The picture is refreshed even for bkCustom or an unknown kind, which leaves no icon unless a
    // glyph was loaded.
    showGlyph();
}

void ButtonControl::showGlyph() {
    if (!glyph_.isNull()) {
        // For example, a 64-pixel-wide glyph with NumGlyphs 4 shows its leftmost 16-pixel slice at
        // full height. Both the count and the width are kept at 1 or more.
        int count = std::max(1, storedNumber("NumGlyphs"));
        int width = std::max(1, glyph_.width() / count);
        QImage first = glyph_.copy(0, 0, width, glyph_.height());
        button_->setIcon(QIcon(withTransparentCorner(first)));
        button_->setIconSize(first.size());
    } else if (hasProperty("Kind") && bitButtonKind(stored("Kind"))) {
        button_->setIcon(QApplication::style()->standardIcon(bitButtonKind(stored("Kind"))->picture));
    } else {
        button_->setIcon(QIcon());
    }
}

}  // namespace dialogs
