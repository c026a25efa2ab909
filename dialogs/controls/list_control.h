#pragma once
#include "dialogs/controls/control_base.h"

class QListWidget;

namespace dialogs {

// TListBox and TCheckListBox as a QListWidget: items (sorted when Sorted), selected item, multiple
// selection, check marks. Reports Click when the selected item changes, by the user or through
// ItemIndex; a check list box reports ClickCheck when the user changes a check mark, selecting
// its item first (setting one through setItemChecked does not report, as in the VCL).
class ListControl : public ControlBase {
public:
    ListControl(ControlKind kind, std::string name, QWidget* parent);

    std::vector<std::string> items() const override;
    void setItems(const std::vector<std::string>& items) override;
    int itemIndex() const override;
    void setItemIndex(int index) override;
    bool itemChecked(int index) const override;
    void setItemChecked(int index, bool checked) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    void fill(std::vector<std::string> items);
    void itemChanged(int row);

    QListWidget* list_;
    std::vector<Qt::CheckState> checks_;  // the check marks as last seen, to tell them from text changes
    bool settingCheck_ = false;
};

}  // namespace dialogs
