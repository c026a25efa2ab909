/*
 * Builds a headerless one-column QTreeWidget control. Designed nodes come from the Items.Data
 * bytes through readTreeItemsData and addNodes. ShowRoot, ShowButtons, Indent and AutoExpand map
 * onto tree settings, and any other property falls back to ControlBase. Current-item changes and
 * mouse releases in the viewport are reported as control events.
 */
#include "dialogs/controls/tree_control.h"

#include <QTreeWidget>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/mouse_release_filter.h"
#include "dialogs/controls/tree_items_data.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

// Recursive: a null parent puts the item at the top level of the tree, otherwise under parent, so
// one call builds every level depth first.
void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TreeNodeData>& nodes) {
    for (const TreeNodeData& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, fromAnsi(node.text));
        addNodes(item, tree, node.children);
    }
}

}  // namespace

TreeControl::TreeControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QTreeWidget(parent)), tree_(static_cast<QTreeWidget*>(widget())) {
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    // Only a non-null current item reports Change; clearing the tree passes null here.
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, context(), [this](QTreeWidgetItem* current) {
        if (current) report(ControlEvent::Change);
    });
    new MouseReleaseFilter(tree_->viewport(), context(), MouseReleaseFilter::Buttons::Any,
                           [this](QPoint point) { report(ControlEvent::MouseUp, point); });
}

bool TreeControl::loadBinaryProperty(std::string_view propertyName, const std::string& bytes) {
    if (!platform::equalsIgnoringCase(propertyName, "Items.Data")) return false;
    // Unreadable data adds no nodes but still counts as handled, so the property is not passed on
    // to anything else.
    if (std::optional<std::vector<TreeNodeData>> nodes = readTreeItemsData(bytes)) addNodes(nullptr, tree_, *nodes);
    return true;
}

bool TreeControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "ShowRoot" || propertyName == "ShowButtons") {
        // Root decoration needs both stored flags on, so a change to either one recomputes the
        // setting from the two.
        tree_->setRootIsDecorated(storedFlag("ShowRoot") && storedFlag("ShowButtons"));
    } else if (propertyName == "Indent") {
        // A non-number becomes -1, so it is rejected along with negative indents.
        int indent = parseInteger(text).value_or(-1);
        if (indent < 0) return false;
        tree_->setIndentation(indent);
    } else if (propertyName == "AutoExpand") {
        // A delay of 0 expands a hovered item at once during a drag; -1 turns auto-expansion off.
        tree_->setAutoExpandDelay(text == "True" ? 0 : -1);
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

}  // namespace dialogs
