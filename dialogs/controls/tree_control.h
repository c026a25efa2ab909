#pragma once
#include "dialogs/controls/control_base.h"

class QTreeWidget;

namespace dialogs {

struct TreeNodeData;

// TTreeView as a QTreeWidget without header: the designed nodes of Items.Data, indentation,
// expand buttons at the root. Reports Change when a node becomes the current one, and MouseUp
// with the release point in the viewport (the tree's client area, where QTreeWidget::itemAt
// looks).
class TreeControl : public ControlBase {
public:
    TreeControl(ControlKind kind, std::string name, QWidget* parent);

    bool loadBinaryProperty(std::string_view propertyName, const std::string& bytes) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    QTreeWidget* tree_;
};

}  // namespace dialogs
