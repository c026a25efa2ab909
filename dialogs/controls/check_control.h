#pragma once
#include "dialogs/controls/control_base.h"

class QAbstractButton;
class QCheckBox;

namespace dialogs {

// TRzCheckBox (a QCheckBox: Checked, State, AllowGrayed) and TRzRadioButton (a QRadioButton,
// exclusive among the radio buttons of the same parent). A check box reports Click whenever its
// state changes, by the user or through Checked / State; a radio button when it becomes checked.
class CheckControl : public ControlBase {
public:
    CheckControl(ControlKind kind, std::string name, QWidget* parent);

    bool checked() const override;
    void setChecked(bool checked) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    void valueStored(const std::string& propertyName) override;

private:
    void check(Qt::CheckState state);

    QAbstractButton* button_;
    QCheckBox* checkBox_;  // null for a radio button
};

}  // namespace dialogs
