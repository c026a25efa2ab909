/*
 * Wraps a QListWidget for list boxes and check list boxes. setItems and setItemIndex store text
 * values that applyValue applies, and liveValue reads the items and current index back from the
 * widget. fill rebuilds the list while muted. For check list boxes, checks_ keeps the last known
 * state of each row, so itemChanged reports ClickCheck only for a real state change. settingCheck_
 * lets code set a check without that report.
 */
#include "dialogs/controls/list_control.h"

#include <QListWidget>

#include <algorithm>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/sorted_items.h"

namespace dialogs {

ListControl::ListControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QListWidget(parent)), list_(static_cast<QListWidget*>(widget())) {
    // Each change of current row calls report(Click), whether it comes from the user, from
    // ItemIndex or from a check-mark click in itemChanged.
    QObject::connect(list_, &QListWidget::currentRowChanged, context(), [this] { report(ControlEvent::Click); });
    if (kind == ControlKind::CheckListBox)
        QObject::connect(list_, &QListWidget::itemChanged, context(), [this](QListWidgetItem* item) { itemChanged(list_->row(item)); });
}

std::vector<std::string> ListControl::items() const {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(list_->count()));
    // Items are read from the widget and converted to ANSI, so the result reflects sorting and the
    // current contents.
    for (int i = 0; i < list_->count(); ++i) texts.push_back(toAnsi(list_->item(i)->text()));
    return texts;
}

void ListControl::setItems(const std::vector<std::string>& items) { setProperty("Items", joinLines(items)); }

int ListControl::itemIndex() const {
    QListWidgetItem* current = list_->currentItem();
    // Gives -1 when there is no current item, or when the current item is not selected, as after
    // ItemIndex -1 clears the selection.
    return current && current->isSelected() ? list_->currentRow() : -1;
}

void ListControl::setItemIndex(int index) { setProperty("ItemIndex", std::to_string(index)); }

bool ListControl::itemChecked(int index) const {
    QListWidgetItem* item = list_->item(index);
    return item && item->checkState() == Qt::Checked;
}

void ListControl::setItemChecked(int index, bool checked) {
    QListWidgetItem* item = list_->item(index);
    // Does nothing for a plain list box or for an index with no item.
    if (!item || kind() != ControlKind::CheckListBox) return;
    // While set, itemChanged updates checks_ but neither moves the current row nor reports
    // ClickCheck.
    settingCheck_ = true;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    settingCheck_ = false;
}

bool ListControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Items") {
        fill(splitLines(text));
    } else if (propertyName == "Sorted") {
        // Sorted True refills the list from its current items in sorted order, which also resets
        // every check state and the selection; False leaves the order as it is.
        if (text == "True") fill(items());
    } else if (propertyName == "ItemIndex") {
        // Unparsable text counts as -1 and clears the selection. An index at or past the end is
        // refused: ItemIndex 3 with three items returns false.
        int index = parseInteger(text).value_or(-1);
        if (index < -1 || index >= list_->count()) return false;
        if (index == -1) {
            list_->setCurrentRow(-1);
            list_->clearSelection();
        } else {
            list_->setCurrentRow(index);
        }
    } else if (propertyName == "MultiSelect" || propertyName == "ExtendedSelect") {
        // MultiSelect off gives single selection; on with ExtendedSelect gives extended selection;
        // on alone gives multi selection, where each click toggles an item.
        bool multiple = storedFlag("MultiSelect");
        list_->setSelectionMode(!multiple                      ? QAbstractItemView::SingleSelection
                                : storedFlag("ExtendedSelect") ? QAbstractItemView::ExtendedSelection
                                                               : QAbstractItemView::MultiSelection);
    } else if (propertyName == "AllowGrayed") {
        // Changes only the items that already exist; fill reads AllowGrayed again for items it
        // creates later.
        for (int i = 0; i < list_->count(); ++i) {
            QListWidgetItem* item = list_->item(i);
            item->setFlags(text == "True" ? item->flags() | Qt::ItemIsUserTristate : item->flags() & ~Qt::ItemIsUserTristate);
        }
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

std::optional<std::string> ListControl::liveValue(const std::string& propertyName) const {
    if (propertyName == "Items") return joinLines(items());
    if (propertyName == "ItemIndex") return std::to_string(itemIndex());
    return ControlBase::liveValue(propertyName);
}

// New items start unchecked and unselected; no report comes from filling.
void ListControl::fill(std::vector<std::string> items) {
    Muted muted(*this);
    // The whole rebuild runs muted. checks_ is reset to one Unchecked entry per item, matching the
    // widget, so later comparisons in itemChanged start from a known state.
    if (storedFlag("Sorted")) sortItems(items);
    list_->clear();
    checks_.clear();
    bool checkable = kind() == ControlKind::CheckListBox;
    for (const std::string& text : items) {
        auto* item = new QListWidgetItem(fromAnsi(text));
        if (checkable) {
            Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
            if (storedFlag("AllowGrayed")) flags |= Qt::ItemIsUserTristate;
            item->setFlags(flags);
            item->setCheckState(Qt::Unchecked);
            checks_.push_back(Qt::Unchecked);
        }
        list_->addItem(item);
    }
}

void ListControl::itemChanged(int row) {
    // Rows outside checks_ are ignored; a plain list box has an empty checks_, so it never reports
    // ClickCheck.
    if (row < 0 || static_cast<std::size_t>(row) >= checks_.size()) return;
    Qt::CheckState state = list_->item(row)->checkState();
    // itemChanged fires for any change to an item's data, such as new flags from AllowGrayed.
    // Comparing with checks_ keeps only real check-state changes.
    if (state == checks_[static_cast<std::size_t>(row)]) return;
    checks_[static_cast<std::size_t>(row)] = state;
    if (settingCheck_) return;
    // The user's click on a check mark selects its item too, as in the VCL.
    if (list_->currentRow() != row) list_->setCurrentRow(row);
    report(ControlEvent::ClickCheck);
}

}  // namespace dialogs
