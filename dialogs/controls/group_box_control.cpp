/*
 * Wraps a QGroupBox created under the given parent, shows the Caption property converted from ANSI
 * as its title, and passes every other property to ControlBase.
 */
#include "dialogs/controls/group_box_control.h"

#include <QGroupBox>

#include "dialogs/ansi_text.h"

namespace dialogs {

GroupBoxControl::GroupBoxControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QGroupBox(parent)), box_(static_cast<QGroupBox*>(widget())) {}

bool GroupBoxControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName != "Caption") return ControlBase::applyValue(propertyName, text);
    box_->setTitle(fromAnsi(text));
    return true;
}

}  // namespace dialogs
