#pragma once
#include "dialogs/controls/control_base.h"

namespace dialogs {

class ShapeWidget;

// TShape as a ShapeWidget: Shape, Brush.Color/Style, Pen.Color/Style/Width. Reports MouseUp with
// the release point whenever a mouse button is released over it.
class ShapeControl : public ControlBase {
public:
    ShapeControl(ControlKind kind, std::string name, QWidget* parent);

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;

private:
    ShapeWidget* shape_;
};

}  // namespace dialogs
