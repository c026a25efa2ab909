#pragma once
#include <QString>

#include "dialogs/controls/control_base.h"

namespace dialogs {

class PanelFrame;
class FlashFrame;

// TPanel (a PanelFrame) and TFlashFrame (a FlashFrame): caption, its alignment, bevels and border;
// the Flash panel's own properties live in its widget. The caption follows the widget, so a
// caption the Flash panel sets itself reads back.
class PanelControl : public ControlBase {
public:
    PanelControl(ControlKind kind, std::string name, QWidget* parent);

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    bool fillsBackground() const override { return true; }

private:
    void showBevels();

    PanelFrame* frame_;
    FlashFrame* flash_;  // null for a panel
    QString shownCaption_;
};

}  // namespace dialogs
