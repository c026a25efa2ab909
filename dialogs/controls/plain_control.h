#pragma once
#include "dialogs/controls/control_base.h"

namespace dialogs {

// A control shown as an empty widget (TAnimate: there are no system animations to play); only the
// common properties have an effect.
class PlainControl : public ControlBase {
public:
    PlainControl(ControlKind kind, std::string name, QWidget* parent);
};

}  // namespace dialogs
