/*
 * Maps a TBevel's Shape and Style properties onto a BevelFrame. All other properties are left to
 * ControlBase.
 */
#include "dialogs/controls/bevel_control.h"

#include <array>

#include "dialogs/controls/bevel_frame.h"

namespace dialogs {
namespace {

// The table has no entry for bsBox, so bsBox falls back to Box, as does any unknown or empty name.
BevelFrame::Shape shapeOf(const std::string& text) {
    constexpr std::array<std::pair<std::string_view, BevelFrame::Shape>, 6> shapes = {{
        {"bsFrame", BevelFrame::Shape::Frame},
        {"bsTopLine", BevelFrame::Shape::TopLine},
        {"bsBottomLine", BevelFrame::Shape::BottomLine},
        {"bsLeftLine", BevelFrame::Shape::LeftLine},
        {"bsRightLine", BevelFrame::Shape::RightLine},
        {"bsSpacer", BevelFrame::Shape::Spacer},
    }};
    for (const auto& [name, shape] : shapes)
        if (name == text) return shape;
    return BevelFrame::Shape::Box;
}

}  // namespace

BevelControl::BevelControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new BevelFrame(parent)), bevel_(static_cast<BevelFrame*>(widget())) {}

bool BevelControl::applyValue(const std::string& propertyName, const std::string& text) {
    // Either property redraws from both stored values, so changing Style alone keeps the stored
    // Shape. Only the Style bsRaised counts as raised.
    if (propertyName != "Shape" && propertyName != "Style") return ControlBase::applyValue(propertyName, text);
    bevel_->setBevel(shapeOf(stored("Shape")), stored("Style") == "bsRaised");
    return true;
}

}  // namespace dialogs
