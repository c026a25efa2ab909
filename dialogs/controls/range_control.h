#pragma once
#include "dialogs/controls/control_base.h"

class QAbstractSlider;
class QProgressBar;

namespace dialogs {

// TGauge (Progress, MinValue, MaxValue) and TProgressBar as a QProgressBar, TTrackBar as a
// QSlider, TUpDown as UpDownArrows (Position, Min, Max). Positions outside the range are
// rejected. A track bar reports Change when its position changes; an up-down writes its position
// into its Associate's text.
class RangeControl : public ControlBase {
public:
    RangeControl(ControlKind kind, std::string name, QWidget* parent);

    int position() const override;
    bool setPosition(int position) override;
    int minimum() const override;
    int maximum() const override;
    bool setRange(int minimum, int maximum) override;
    void resolveReferences(const std::function<FormControl*(std::string_view)>& byName) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    void adjustPalette(QPalette& palette) const override;

private:
    void setWidgetRange(int minimum, int maximum);
    void setWidgetValue(int value);
    void showTicks();
    void positionChanged(int value);

    QProgressBar* bar_ = nullptr;        // gauge, progress bar
    QAbstractSlider* slider_ = nullptr;  // track bar, up-down
    std::string positionName_, minimumName_, maximumName_;
    FormControl* associate_ = nullptr;
};

}  // namespace dialogs
