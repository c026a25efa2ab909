#pragma once
#include "dialogs/controls/control_base.h"

class QLabel;

namespace dialogs {

// TLabel and TStaticText as a QLabel: caption with accelerator characters, alignment, word
// wrap, auto-size to the text (a right-justified label keeps its right edge), the static text's
// border. A label reports Click when the left button is released over it.
class LabelControl : public ControlBase {
public:
    LabelControl(ControlKind kind, std::string name, QWidget* parent);

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    void definitionApplied() override {
        sized_ = true;
        fitToText();
    }
    void appearanceChanged() override { fitToText(); }
    bool fillsBackground() const override { return !storedFlag("Transparent"); }

private:
    void showCaption();
    void alignText();
    void showBorder();
    void fitToText();

    QLabel* label_;
    bool sized_ = false;  // auto-size once the definition's values are all in
};

}  // namespace dialogs
