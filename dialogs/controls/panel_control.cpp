/*
 * Maps published property texts onto a panel's PanelFrame widget, or onto a Flash frame's
 * FlashFrame widget. applyValue turns a property's text into widget settings. liveValue reads back
 * what the widget may have changed by itself. Anything neither handles here falls through to
 * ControlBase. The bevel and border properties are always applied together: showBevels reads all
 * five back through stored and storedNumber.
 */
#include "dialogs/controls/panel_control.h"

#include "dialogs/ansi_text.h"
#include "dialogs/controls/caption_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/flash_frame.h"

namespace dialogs {
namespace {

// FlashFrame is returned as a PanelFrame, so the constructor can keep one frame_ for both kinds
// and downcast to flash_ only for the Flash kind.
PanelFrame* newFrame(ControlKind kind, QWidget* parent) {
    if (kind == ControlKind::FlashFrame) return new FlashFrame(parent);
    return new PanelFrame(parent);
}

// Any other text, bvNone or an unknown name, draws no bevel.
PanelFrame::Bevel bevelOf(const std::string& text) {
    if (text == "bvLowered") return PanelFrame::Bevel::Lowered;
    if (text == "bvRaised") return PanelFrame::Bevel::Raised;
    if (text == "bvSpace") return PanelFrame::Bevel::Space;
    return PanelFrame::Bevel::None;
}

}  // namespace

PanelControl::PanelControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), newFrame(kind, parent)),
      frame_(static_cast<PanelFrame*>(widget())),
      flash_(kind == ControlKind::FlashFrame ? static_cast<FlashFrame*>(frame_) : nullptr) {}

bool PanelControl::applyValue(const std::string& propertyName, const std::string& text) {
    // Only the exact text True counts as on; anything else turns the flag off.
    bool on = text == "True";
    if (propertyName == "Caption") {
        // The shown form is kept so that liveValue can tell a caption the widget set itself from
        // the one applied here.
        shownCaption_ = shownCaption(text, true);
        frame_->setCaption(shownCaption_);
    } else if (propertyName == "Alignment") {
        frame_->setCaptionAlignment(text == "taLeftJustify" ? Qt::AlignLeft : text == "taRightJustify" ? Qt::AlignRight : Qt::AlignHCenter);
    } else if (propertyName == "BevelInner" || propertyName == "BevelOuter" || propertyName == "BorderStyle") {
        // The new text is not used directly. showBevels redraws all bevel and border settings from
        // their stored values.
        showBevels();
    } else if (propertyName == "BevelWidth" || propertyName == "BorderWidth") {
        // A width that does not parse or is negative is refused before any redraw. For example,
        // "abc" gives -1 through value_or and returns false.
        if (parseInteger(text).value_or(-1) < 0) return false;
        showBevels();
    } else if (flash_ && propertyName == "AutoSize") {
        flash_->setAutoSize(on);
    } else if (flash_ && propertyName == "AutoRegisterFlash") {
        flash_->setAutoRegisterFlash(on);
    } else if (flash_ && propertyName == "AutoScale") {
        flash_->setAutoScale(on);
    } else if (flash_ && propertyName == "Loop") {
        flash_->setLoop(on);
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

// Only BorderStyle bsSingle draws the single border; any other style draws none.
void PanelControl::showBevels() {
    frame_->setBevels(bevelOf(stored("BevelOuter")), bevelOf(stored("BevelInner")), storedNumber("BevelWidth"),
                      storedNumber("BorderWidth"), stored("BorderStyle") == "bsSingle");
}

std::optional<std::string> PanelControl::liveValue(const std::string& propertyName) const {
    // The caption is reported only when the widget shows something other than what was last
    // applied, such as a caption the Flash frame set itself. Otherwise the base value stands.
    if (propertyName == "Caption" && frame_->caption() != shownCaption_) return toAnsi(frame_->caption());
    if (flash_) {
        if (propertyName == "AutoSize") return booleanText(flash_->autoSize());
        if (propertyName == "AutoRegisterFlash") return booleanText(flash_->autoRegisterFlash());
        if (propertyName == "AutoScale") return booleanText(flash_->autoScale());
        if (propertyName == "Loop") return booleanText(flash_->loop());
    }
    return ControlBase::liveValue(propertyName);
}

}  // namespace dialogs
