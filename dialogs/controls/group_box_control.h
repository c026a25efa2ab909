#pragma once
#include "dialogs/controls/control_base.h"

class QGroupBox;

namespace dialogs {

// TGroupBox as a QGroupBox with its caption as the title.
class GroupBoxControl : public ControlBase {
public:
    GroupBoxControl(ControlKind kind, std::string name, QWidget* parent);

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;

private:
    QGroupBox* box_;
};

}  // namespace dialogs
