/*
 * Wraps a check box or a radio button. For a check box, the paired properties Checked and State
 * are kept in step: valueStored mirrors each one into the other. applyValue pushes stored text to
 * the widget through check, and liveValue reads the widget back. State mirroring happens only for
 * a check box.
 */
#include "dialogs/controls/check_control.h"

#include <QCheckBox>
#include <QRadioButton>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"

namespace dialogs {
namespace {

// A click anywhere over the control toggles it, as a click on a VCL check box does.
template <class Button>
class WholeAreaButton : public Button {
public:
    using Button::Button;

protected:
    // Any point inside the widget's rectangle counts as a hit, not just the indicator and label.
    bool hitButton(const QPoint& position) const override { return this->rect().contains(position); }
};

// Only the RadioButton kind gets a radio button; every other kind gets a check box.
QAbstractButton* newButton(ControlKind kind, QWidget* parent) {
    if (kind == ControlKind::RadioButton) return new WholeAreaButton<QRadioButton>(parent);
    return new WholeAreaButton<QCheckBox>(parent);
}

std::string stateText(Qt::CheckState state) {
    // A partial state reads "cbGrayed", and anything neither checked nor partial reads
    // "cbUnchecked".
    return state == Qt::Checked ? "cbChecked" : state == Qt::PartiallyChecked ? "cbGrayed" : "cbUnchecked";
}

}  // namespace

CheckControl::CheckControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), newButton(kind, parent)),
      button_(static_cast<QAbstractButton*>(widget())),
      checkBox_(qobject_cast<QCheckBox*>(button_)) {
    if (checkBox_) {
        // stateChanged fires on every transition, including to and from grayed, so each one
        // reports Click.
        QObject::connect(checkBox_, &QCheckBox::stateChanged, context(), [this] { report(ControlEvent::Click); });
    } else {
        // A radio button reports only when it turns on. Being unchecked, by a sibling's click or
        // through Checked, reports nothing.
        QObject::connect(button_, &QAbstractButton::toggled, context(), [this](bool on) {
            if (on) report(ControlEvent::Click);
        });
    }
}

bool CheckControl::checked() const {
    return checkBox_ ? checkBox_->checkState() == Qt::Checked : button_->isChecked();
}

// Sets the Checked property as "True" or "False" text rather than touching the widget directly.
void CheckControl::setChecked(bool checked) { setProperty("Checked", booleanText(checked)); }

void CheckControl::valueStored(const std::string& propertyName) {
    // Checked maps to State "cbChecked" or "cbUnchecked". State maps back to Checked "True" only
    // for "cbChecked", so "cbGrayed" stores Checked "False".
    if (checkBox_ && propertyName == "Checked") store("State", storedFlag("Checked") ? "cbChecked" : "cbUnchecked");
    if (checkBox_ && propertyName == "State") store("Checked", booleanText(stored("State") == "cbChecked"));
    ControlBase::valueStored(propertyName);
}

bool CheckControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Caption") {
        button_->setText(fromAnsiLines(text));
    } else if (propertyName == "Checked") {
        // Unchecking leaves a greyed check box greyed.
        if (text == "True") check(Qt::Checked);
        else if (checkBox_ ? checkBox_->checkState() == Qt::Checked : button_->isChecked()) check(Qt::Unchecked);
    } else if (propertyName == "State") {
        // Grayed is refused after load unless AllowGrayed is "True". During load it is accepted,
        // and check makes the box tristate.
        if (text == "cbGrayed" && !storedFlag("AllowGrayed") && !loading()) return false;
        check(text == "cbChecked" ? Qt::Checked : text == "cbGrayed" ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (propertyName == "AllowGrayed") {
        // Turning AllowGrayed off is refused while the box shows grayed, so the shown state stays
        // one that the setting allows.
        if (text == "False" && checkBox_->checkState() == Qt::PartiallyChecked) return false;
        checkBox_->setTristate(text == "True");
    } else if (propertyName == "Alignment") {
        // "taLeftJustify" puts the caption on the left by laying the button out right to left. Any
        // other alignment keeps the indicator on the left.
        button_->setLayoutDirection(text == "taLeftJustify" ? Qt::RightToLeft : Qt::LeftToRight);
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

// A radio button is unchecked by hand too, which Qt refuses for the checked button of an
// exclusive group.
void CheckControl::check(Qt::CheckState state) {
    if (checkBox_) {
        // A partial state needs a tristate box, so tristate is switched on before the state is
        // set.
        if (state == Qt::PartiallyChecked) checkBox_->setTristate(true);
        checkBox_->setCheckState(state);
        return;
    }
    bool on = state == Qt::Checked;
    // When the button already has the wanted state nothing is done, so no toggled signal is sent.
    if (on == button_->isChecked()) return;
    // Exclusivity is lifted only to uncheck, and it is restored in both cases, so later clicks
    // stay exclusive among siblings.
    if (!on) button_->setAutoExclusive(false);
    button_->setChecked(on);
    button_->setAutoExclusive(true);
}

std::optional<std::string> CheckControl::liveValue(const std::string& propertyName) const {
    // Checked is read from the widget, so a grayed check box reads "False".
    if (propertyName == "Checked") return booleanText(checked());
    // State is read live only for a check box; a radio button falls through to ControlBase.
    if (propertyName == "State" && checkBox_) return stateText(checkBox_->checkState());
    return ControlBase::liveValue(propertyName);
}

}  // namespace dialogs
