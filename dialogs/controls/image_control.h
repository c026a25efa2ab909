#pragma once
#include <QImage>

#include "dialogs/controls/control_base.h"

class QLabel;

namespace dialogs {

// TImage as a QLabel showing the picture of Picture.Data: stretched, proportional, centred or at
// the top left; transparent bitmaps; auto-size to the picture. Reports Click.
class ImageControl : public ControlBase {
public:
    ImageControl(ControlKind kind, std::string name, QWidget* parent);

    bool loadBinaryProperty(std::string_view propertyName, const std::string& bytes) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    void definitionApplied() override;

private:
    void showPicture();

    QLabel* label_;
    QImage picture_;
    bool ready_ = false;  // the picture is shown once the definition's values are all in
};

}  // namespace dialogs
