/*
 * Builds a control on a bare QWidget, so only ControlBase's common properties do anything.
 */
#include "dialogs/controls/plain_control.h"

#include <QWidget>

namespace dialogs {

PlainControl::PlainControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QWidget(parent)) {}

}  // namespace dialogs
