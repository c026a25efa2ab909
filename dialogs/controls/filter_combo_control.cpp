/*
 * Shows the descriptions of a Filter in a QComboBox and keeps each description's mask as that
 * item's data. applyValue rebuilds the items on every Filter change and selects the first one. The
 * constructor connects no signal, so this control reports no events of its own.
 */
#include "dialogs/controls/filter_combo_control.h"

#include <QComboBox>

#include "dialogs/ansi_text.h"

namespace dialogs {

FilterComboControl::FilterComboControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QComboBox(parent)), combo_(static_cast<QComboBox*>(widget())) {}

std::vector<std::string> FilterComboControl::items() const {
    std::vector<std::string> texts;
    for (int i = 0; i < combo_->count(); ++i) texts.push_back(toAnsi(combo_->itemText(i)));
    return texts;
}

int FilterComboControl::itemIndex() const { return combo_->currentIndex(); }

void FilterComboControl::setItemIndex(int index) {
    // -1 clears the selection; any other index outside the list is ignored.
    if (index >= -1 && index < combo_->count()) combo_->setCurrentIndex(index);
}

// The filter alternates descriptions and masks; the mask of each description is its item data.
bool FilterComboControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName != "Filter") return ControlBase::applyValue(propertyName, text);
    // Clearing first means an empty Filter leaves no items and index -1.
    combo_->clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t bar = text.find('|', start);
        std::string description = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        std::string mask;
        if (bar != std::string::npos) {
            std::size_t next = text.find('|', bar + 1);
            // "Text|*.txt|All|*.*" gives ("Text","*.txt") and ("All","*.*"); an unpaired last
            // description, as in "Text|*.txt|All", gets an empty mask.
            mask = text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
            // A trailing "|", as in "A|*.a|", ends the loop without adding an empty item.
            start = next == std::string::npos ? text.size() : next + 1;
        } else {
            start = text.size();
        }
        combo_->addItem(fromAnsi(description), fromAnsi(mask));
    }
    if (combo_->count() > 0) combo_->setCurrentIndex(0);
    return true;
}

}  // namespace dialogs
