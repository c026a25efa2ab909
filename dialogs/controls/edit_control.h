#pragma once
#include "dialogs/controls/control_base.h"

class QLineEdit;

namespace dialogs {

// TEdit and TMaskEdit as a QLineEdit: text, maximum length, read-only, password character, border,
// edit mask. Reports Change whenever the text changes, typed or set.
class EditControl : public ControlBase {
public:
    EditControl(ControlKind kind, std::string name, QWidget* parent);

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    QLineEdit* edit_;
};

}  // namespace dialogs
