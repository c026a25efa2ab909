#pragma once
#include <memory>
#include <string>

#include "dialogs/controls/control_base.h"

class QWidget;

namespace dialogs {

// A new control of a definition's kind (any kind but the form), its widget a child of parent.
std::unique_ptr<ControlBase> createControl(ControlKind kind, const std::string& name, QWidget* parent);

}  // namespace dialogs
