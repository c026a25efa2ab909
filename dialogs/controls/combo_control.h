#pragma once
#include "dialogs/controls/control_base.h"

class QComboBox;

namespace dialogs {

// TComboBox as a QComboBox, editable unless its Style is a drop-down list: items (sorted when
// Sorted), selected item, text, maximum length. Reports Click when an item is chosen (by the user
// or through ItemIndex) and Change when the text changes.
class ComboControl : public ControlBase {
public:
    ComboControl(ControlKind kind, std::string name, QWidget* parent);

    std::vector<std::string> items() const override;
    void setItems(const std::vector<std::string>& items) override;
    int itemIndex() const override;
    void setItemIndex(int index) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    bool editable() const;
    void fill(std::vector<std::string> items);
    bool showText(const std::string& text);
    void limitLength();

    QComboBox* combo_;
};

}  // namespace dialogs
