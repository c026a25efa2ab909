/*
 * Wraps one of three Qt widgets: a QProgressBar for gauges and progress bars, a QSlider for track
 * bars and UpDownArrows for up-downs. Exactly one of bar_ and slider_ is set, and every accessor
 * and setter branches on which one. The position and bound property names depend on the kind:
 * Progress, MinValue and MaxValue for Gauge, and Position, Min and Max otherwise. Property texts
 * reach the widget through applyValue, which checks bounds only after loading. Slider widgets feed
 * positionChanged, which reports Change for track bars and writes the position into the associate
 * that resolveReferences found.
 */
#include "dialogs/controls/range_control.h"

#include <QApplication>
#include <QProgressBar>
#include <QSlider>

#include "dialogs/controls/display_text.h"
#include "dialogs/controls/up_down_arrows.h"
#include "dialogs/controls/vcl_colors.h"

namespace dialogs {
namespace {

// Any kind other than TrackBar or UpDown gets a QProgressBar, so Gauge and ProgressBar share it.
QWidget* newRangeWidget(ControlKind kind, QWidget* parent) {
    if (kind == ControlKind::TrackBar) return new QSlider(Qt::Horizontal, parent);
    if (kind == ControlKind::UpDown) return new UpDownArrows(parent);
    return new QProgressBar(parent);
}

}  // namespace

RangeControl::RangeControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), newRangeWidget(kind, parent)),
      bar_(qobject_cast<QProgressBar*>(widget())),
      slider_(qobject_cast<QAbstractSlider*>(widget())),
      positionName_(kind == ControlKind::Gauge ? "Progress" : "Position"),
      minimumName_(kind == ControlKind::Gauge ? "MinValue" : "Min"),
      maximumName_(kind == ControlKind::Gauge ? "MaxValue" : "Max") {
    // A new bar starts at 0 in 0..100. Only a gauge shows its percentage text.
    if (bar_) {
        bar_->setRange(0, 100);
        bar_->setValue(0);
        bar_->setTextVisible(kind == ControlKind::Gauge);
    } else {
        // Only slider widgets are connected, so a bar never reports Change or updates an
        // associate. Tying the connection to context() ends it together with that object.
        QObject::connect(slider_, &QAbstractSlider::valueChanged, context(), [this](int value) { positionChanged(value); });
    }
}

int RangeControl::position() const { return bar_ ? bar_->value() : slider_->value(); }
int RangeControl::minimum() const { return bar_ ? bar_->minimum() : slider_->minimum(); }
int RangeControl::maximum() const { return bar_ ? bar_->maximum() : slider_->maximum(); }

// Goes through the property so the text is stored and applyValue range-checks it. Once loading is
// over, a position outside the current range fails.
bool RangeControl::setPosition(int position) { return setProperty(positionName_, std::to_string(position)); }

// Both bounds are stored and set on the widget in one step instead of one at a time through
// applyValue. Going from 0..100 to 200..300 that way would fail, because the new minimum 200
// exceeds the current maximum 100.
bool RangeControl::setRange(int minimum, int maximum) {
    if (minimum > maximum) return false;
    store(minimumName_, std::to_string(minimum));
    store(maximumName_, std::to_string(maximum));
    setWidgetRange(minimum, maximum);
    return true;
}

// Looks the associate up only when the class publishes Associate and it names something. Otherwise
// associate_ keeps its value, which is null at first, and byName may also return null.
void RangeControl::resolveReferences(const std::function<FormControl*(std::string_view)>& byName) {
    if (hasProperty("Associate") && !stored("Associate").empty()) associate_ = byName(stored("Associate"));
}

void RangeControl::setWidgetRange(int minimum, int maximum) {
    if (bar_) bar_->setRange(minimum, maximum);
    else slider_->setRange(minimum, maximum);
}

void RangeControl::setWidgetValue(int value) {
    if (bar_) bar_->setValue(value);
    else slider_->setValue(value);
}

// While loading, the range follows each bound as it comes (Qt moves the other bound when they
// cross); afterwards a bound that would cross the other is rejected.
bool RangeControl::applyValue(const std::string& propertyName, const std::string& text) {
    // Text that does not parse counts as 0.
    int number = parseInteger(text).value_or(0);
    if (propertyName == positionName_) {
        // With range 0..10, a Position of 11 is rejected after loading. While loading it is passed
        // on and Qt clamps it.
        if (!loading() && (number < minimum() || number > maximum())) return false;
        setWidgetValue(number);
    } else if (propertyName == minimumName_) {
        if (!loading() && number > maximum()) return false;
        if (bar_) bar_->setMinimum(number);
        else slider_->setMinimum(number);
    } else if (propertyName == maximumName_) {
        if (!loading() && number < minimum()) return false;
        if (bar_) bar_->setMaximum(number);
        else slider_->setMaximum(number);
    } else if (propertyName == "Orientation" || propertyName == "Kind") {
        // Only these four vertical identifiers give Vertical; any other text gives Horizontal.
        Qt::Orientation orientation = text == "pbVertical" || text == "trVertical" || text == "udVertical" ||
                                              text == "gkVerticalBar"
                                          ? Qt::Vertical
                                          : Qt::Horizontal;
        if (bar_) bar_->setOrientation(orientation);
        else slider_->setOrientation(orientation);
        if (kind() == ControlKind::TrackBar) showTicks();
    } else if (propertyName == "ShowText") {
        bar_->setTextVisible(text == "True");
    } else if (propertyName == "ForeColor" || propertyName == "BackColor") {
        // Colours are not applied to the widget while loading.
        if (!loading()) applyAppearance();
    } else if (propertyName == "LineSize" || propertyName == "Increment") {
        slider_->setSingleStep(number);
    } else if (propertyName == "PageSize") {
        slider_->setPageStep(number);
    } else if (propertyName == "Frequency" || propertyName == "TickStyle" || propertyName == "TickMarks") {
        // showTicks reads all three stored texts, so the new text must already be stored when
        // applyValue runs.
        showTicks();
    } else if (propertyName == "Wrap") {
        static_cast<UpDownArrows*>(slider_)->setWrap(text == "True");
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

void RangeControl::showTicks() {
    auto* slider = static_cast<QSlider*>(slider_);
    const std::string& marks = stored("TickMarks");
    // tsNone hides ticks whatever TickMarks says. tmBoth draws them on both sides, tmTopLeft
    // above, and anything else below.
    QSlider::TickPosition ticks = stored("TickStyle") == "tsNone" ? QSlider::NoTicks
                                  : marks == "tmBoth"             ? QSlider::TicksBothSides
                                  : marks == "tmTopLeft"          ? QSlider::TicksAbove
                                                                  : QSlider::TicksBelow;
    slider->setTickPosition(ticks);
    // A negative Frequency becomes 0.
    slider->setTickInterval(std::max(0, storedNumber("Frequency")));
}

void RangeControl::positionChanged(int value) {
    // A track bar reports on every value change, including during loading. The associate's text is
    // written only after loading, and only when an associate was resolved.
    if (kind() == ControlKind::TrackBar) report(ControlEvent::Change);
    if (associate_ && !loading()) associate_->setText(std::to_string(value));
}

// Position and bounds are read back from the widget, so any value Qt clamped shows as the widget
// holds it.
std::optional<std::string> RangeControl::liveValue(const std::string& propertyName) const {
    if (propertyName == positionName_) return std::to_string(position());
    if (propertyName == minimumName_) return std::to_string(minimum());
    if (propertyName == maximumName_) return std::to_string(maximum());
    return ControlBase::liveValue(propertyName);
}

// A gauge fills its bar with ForeColor on BackColor.
void RangeControl::adjustPalette(QPalette& palette) const {
    // Only a gauge recolours. Colour text that does not parse counts as 0, and a colour that
    // screenColor leaves invalid keeps that palette role unchanged. Highlight fills the bar and
    // Base is the background.
    if (kind() != ControlKind::Gauge) return;
    const QPalette system = QApplication::palette();
    QColor fore = screenColor(parseColor(stored("ForeColor")).value_or(0), system);
    QColor back = screenColor(parseColor(stored("BackColor")).value_or(0), system);
    if (fore.isValid()) palette.setColor(QPalette::Highlight, fore);
    if (back.isValid()) palette.setColor(QPalette::Base, back);
}

}  // namespace dialogs
