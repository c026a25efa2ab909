/*
 * Wraps a combo box whose items, selection and text follow stored properties. fill rebuilds the
 * list without reports and keeps an editable box's text. liveValue reads Text, Items and ItemIndex
 * back from the widget. Texts cross between the runtime's 8-bit form and Qt through the ANSI
 * conversions.
 */
#include "dialogs/controls/combo_control.h"

#include <QComboBox>
#include <QLineEdit>

#include <limits>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/sorted_items.h"

namespace dialogs {

ComboControl::ComboControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QComboBox(parent)), combo_(static_cast<QComboBox*>(widget())) {
    // NoInsert keeps typed text out of the item list when Enter is pressed.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    // Index -1, as after clearing or resetting the selection, reports no Click.
    QObject::connect(combo_, &QComboBox::currentIndexChanged, context(), [this](int index) {
        if (index >= 0) report(ControlEvent::Click);
    });
    // Change is reported on every text change, which includes picking a new item in a drop-down
    // list.
    QObject::connect(combo_, &QComboBox::currentTextChanged, context(), [this] { report(ControlEvent::Change); });
}

std::vector<std::string> ComboControl::items() const {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(combo_->count()));
    // Items are read back from the widget, so after sorting they come out in sorted order.
    for (int i = 0; i < combo_->count(); ++i) texts.push_back(toAnsi(combo_->itemText(i)));
    return texts;
}

// The items travel as one line-joined Items text, which applyValue splits again.
void ComboControl::setItems(const std::vector<std::string>& items) { setProperty("Items", joinLines(items)); }

int ComboControl::itemIndex() const { return combo_->currentIndex(); }

void ComboControl::setItemIndex(int index) { setProperty("ItemIndex", std::to_string(index)); }

bool ComboControl::editable() const {
    const std::string& style = stored("Style");
    // Only "csDropDown" and "csSimple" allow typing; any other Style, or none, gives a fixed list.
    return style == "csDropDown" || style == "csSimple";
}

bool ComboControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Style") {
        // Switching the style can create or remove the line edit, so the length limit is applied
        // again.
        combo_->setEditable(editable());
        limitLength();
    } else if (propertyName == "Items") {
        fill(splitLines(text));
    } else if (propertyName == "Sorted") {
        // Sorted "True" re-sorts the current items; "False" leaves their order as it is.
        if (text == "True") fill(items());
    } else if (propertyName == "ItemIndex") {
        int index = parseInteger(text).value_or(-1);
        // Valid indices run from -1, meaning no selection, to count-1. For example, with 3 items,
        // 3 is refused, as is text that is not a number.
        if (index < -1 || index >= combo_->count()) return false;
        // During load, an index of -1 is skipped rather than clearing the selection.
        if (!(loading() && index == -1)) combo_->setCurrentIndex(index);
    } else if (propertyName == "Text") {
        return showText(text);
    } else if (propertyName == "MaxLength") {
        // A negative or non-numeric length is refused; 0 means no limit.
        if (parseInteger(text).value_or(0) < 0) return false;
        limitLength();
    } else if (propertyName == "DropDownCount") {
        // DropDownCount must be at least 1, and non-numeric text is refused.
        int count = parseInteger(text).value_or(0);
        if (count < 1) return false;
        combo_->setMaxVisibleItems(count);
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

// An editable combo box takes any text; a drop-down list only the text of one of its items, which
// it then selects (letter case ignored).
bool ComboControl::showText(const std::string& text) {
    QString shown = fromAnsi(text);
    if (editable()) {
        if (combo_->currentText() != shown) combo_->setEditText(shown);
        return true;
    }
    // An empty text during load leaves a fixed list's selection untouched.
    if (text.empty() && loading()) return true;
    // MatchFixedString compares whole texts and ignores letter case, so "yes" selects "Yes". A
    // text that matches no item is refused.
    int index = combo_->findText(shown, Qt::MatchFixedString);
    if (index < 0) return false;
    combo_->setCurrentIndex(index);
    return true;
}

void ComboControl::limitLength() {
    if (QLineEdit* edit = combo_->lineEdit()) {
        int length = storedNumber("MaxLength");
        // A length of 0 or less lifts the limit. A fixed list has no line edit and is skipped.
        edit->setMaxLength(length <= 0 ? std::numeric_limits<int>::max() : length);
    }
}

// Filling keeps the text of an editable combo box and reports nothing.
void ComboControl::fill(std::vector<std::string> items) {
    Muted muted(*this);
    if (storedFlag("Sorted")) sortItems(items);
    // The current text is saved before clear() empties it, so an editable box can get it back.
    QString text = combo_->currentText();
    combo_->clear();
    for (const std::string& item : items) combo_->addItem(fromAnsi(item));
    combo_->setCurrentIndex(-1);  // a drop-down list selects its first item by itself
    if (editable()) combo_->setEditText(text);
}

std::optional<std::string> ComboControl::liveValue(const std::string& propertyName) const {
    // Text is the widget's current text, whether typed or selected, not the stored value.
    if (propertyName == "Text") return toAnsi(combo_->currentText());
    if (propertyName == "Items") return joinLines(items());
    if (propertyName == "ItemIndex") return std::to_string(itemIndex());
    return ControlBase::liveValue(propertyName);
}

}  // namespace dialogs
