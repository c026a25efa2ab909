#pragma once
#include "dialogs/controls/control_base.h"

class QComboBox;

namespace dialogs {

// TFilterComboBox as a QComboBox of the descriptions of its Filter ("Text files|*.txt|All|*.*"),
// the first one selected.
class FilterComboControl : public ControlBase {
public:
    FilterComboControl(ControlKind kind, std::string name, QWidget* parent);

    std::vector<std::string> items() const override;
    int itemIndex() const override;
    void setItemIndex(int index) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    QComboBox* combo_;
};

}  // namespace dialogs
