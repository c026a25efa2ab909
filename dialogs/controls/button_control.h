#pragma once
#include <QImage>

#include "dialogs/controls/control_base.h"

class QPushButton;

namespace dialogs {

// TButton, TBitBtn and TSpeedButton as a QPushButton: caption, default button, glyph (the first
// of NumGlyphs pictures side by side, bottom-left colour transparent), the bit button's kinds
// with their standard captions and pictures, flat speed buttons that take no focus. Reports
// Click.
class ButtonControl : public ControlBase {
public:
    ButtonControl(ControlKind kind, std::string name, QWidget* parent);

    bool loadBinaryProperty(std::string_view propertyName, const std::string& bytes) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;

private:
    void applyKind();
    void showGlyph();

    QPushButton* button_;
    QImage glyph_;
};

}  // namespace dialogs
