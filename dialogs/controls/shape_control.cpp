/*
 * Maps the TShape properties onto a ShapeWidget through three name tables, each with a fallback
 * for unlisted identifiers. The brush and pen are rebuilt from their stored texts whenever any of
 * their parts changes, so changing one part keeps the others. A mouse release with any button is
 * reported as MouseUp with its point.
 */
#include "dialogs/controls/shape_control.h"

#include <QApplication>

#include <array>

#include "dialogs/controls/mouse_release_filter.h"
#include "dialogs/controls/shape_widget.h"
#include "dialogs/controls/vcl_colors.h"

namespace dialogs {
namespace {

// Searches linearly, returns the value of the first matching name, and returns the fallback when
// no name matches.
template <class Value, std::size_t Count>
Value lookUp(const std::array<std::pair<std::string_view, Value>, Count>& table, const std::string& name, Value fallback) {
    for (const auto& [each, value] : table)
        if (each == name) return value;
    return fallback;
}

// Rectangle has no entry; any text not listed falls back to it in applyValue.
constexpr std::array<std::pair<std::string_view, ShapeWidget::Shape>, 5> shapes = {{
    {"stSquare", ShapeWidget::Shape::Square},
    {"stRoundRect", ShapeWidget::Shape::RoundRect},
    {"stRoundSquare", ShapeWidget::Shape::RoundSquare},
    {"stEllipse", ShapeWidget::Shape::Ellipse},
    {"stCircle", ShapeWidget::Shape::Circle},
}};

// A brush style not listed falls back to SolidPattern.
constexpr std::array<std::pair<std::string_view, Qt::BrushStyle>, 7> brushStyles = {{
    {"bsClear", Qt::NoBrush},
    {"bsHorizontal", Qt::HorPattern},
    {"bsVertical", Qt::VerPattern},
    {"bsFDiagonal", Qt::FDiagPattern},
    {"bsBDiagonal", Qt::BDiagPattern},
    {"bsCross", Qt::CrossPattern},
    {"bsDiagCross", Qt::DiagCrossPattern},
}};

// A pen style not listed falls back to SolidLine.
constexpr std::array<std::pair<std::string_view, Qt::PenStyle>, 5> penStyles = {{
    {"psDash", Qt::DashLine},
    {"psDot", Qt::DotLine},
    {"psDashDot", Qt::DashDotLine},
    {"psDashDotDot", Qt::DashDotDotLine},
    {"psClear", Qt::NoPen},
}};

// Colour text that does not parse counts as 0 before screenColor maps it against the application
// palette.
QColor colorOf(const std::string& text) { return screenColor(parseColor(text).value_or(0), QApplication::palette()); }

}  // namespace

ShapeControl::ShapeControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new ShapeWidget(parent)), shape_(static_cast<ShapeWidget*>(widget())) {
    new MouseReleaseFilter(shape_, context(), MouseReleaseFilter::Buttons::Any, [this](QPoint point) { report(ControlEvent::MouseUp, point); });
}

bool ShapeControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Shape") {
        shape_->setShape(lookUp(shapes, text, ShapeWidget::Shape::Rectangle));
    } else if (propertyName == "Brush.Color" || propertyName == "Brush.Style") {
        // Both brush parts are read from the stored texts, so the new text must already be stored
        // when applyValue runs.
        shape_->setBrush(colorOf(stored("Brush.Color")), lookUp(brushStyles, stored("Brush.Style"), Qt::SolidPattern));
    } else if (propertyName == "Pen.Color" || propertyName == "Pen.Style" || propertyName == "Pen.Width") {
        // A negative width fails before the widget changes, so a Pen.Width of -1 returns false.
        if (storedNumber("Pen.Width") < 0) return false;
        shape_->setPen(colorOf(stored("Pen.Color")), lookUp(penStyles, stored("Pen.Style"), Qt::SolidLine), storedNumber("Pen.Width"));
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

}  // namespace dialogs
