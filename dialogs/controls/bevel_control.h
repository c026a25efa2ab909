#pragma once
#include "dialogs/controls/control_base.h"

namespace dialogs {

class BevelFrame;

// TBevel as a BevelFrame: Shape and Style.
class BevelControl : public ControlBase {
public:
    BevelControl(ControlKind kind, std::string name, QWidget* parent);

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;

private:
    BevelFrame* bevel_;
};

}  // namespace dialogs
