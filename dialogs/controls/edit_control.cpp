/*
 * Wraps a QLineEdit and turns published properties into QLineEdit settings in applyValue, while
 * liveValue reads Text back from the widget. Text passes between 8-bit and QString through
 * fromAnsi and toAnsi. Every textChanged reports Change, including one caused by applying Text.
 */
#include "dialogs/controls/edit_control.h"

#include <QLineEdit>

#include <limits>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/edit_mask.h"

namespace dialogs {
EditControl::EditControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QLineEdit(parent)), edit_(static_cast<QLineEdit*>(widget())) {
    QObject::connect(edit_, &QLineEdit::textChanged, context(), [this] { report(ControlEvent::Change); });
}

bool EditControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Text") {
        QString shown = fromAnsi(text);
        // setText runs only when the text differs, so applying the same Text again fires no
        // textChanged and reports no Change.
        if (shown != edit_->text()) edit_->setText(shown);
    } else if (propertyName == "MaxLength") {
        // Text that is not a number counts as 0 (no limit); a negative length is rejected.
        int length = parseInteger(text).value_or(0);
        if (length < 0) return false;
        edit_->setMaxLength(length == 0 ? std::numeric_limits<int>::max() : length);
    } else if (propertyName == "ReadOnly") {
        // Only the exact text "True" makes the edit read-only; any other text clears it.
        edit_->setReadOnly(text == "True");
    } else if (propertyName == "PasswordChar") {
        // "#0" (character code 0) means no password character; any other character switches to
        // Qt's password echo, which shows Qt's own glyph instead of that character.
        edit_->setEchoMode(text == "#0" ? QLineEdit::Normal : QLineEdit::Password);
    } else if (propertyName == "BorderStyle") {
        edit_->setFrame(text != "bsNone");
    } else if (propertyName == "EditMask") {
        edit_->setInputMask(qtInputMask(text));
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

std::optional<std::string> EditControl::liveValue(const std::string& propertyName) const {
    if (propertyName == "Text") return toAnsi(edit_->text());
    return ControlBase::liveValue(propertyName);
}

}  // namespace dialogs
