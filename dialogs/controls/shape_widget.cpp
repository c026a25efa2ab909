/*
 * Draws one shape filled with a brush and outlined with a pen. Each setter stores its values and
 * schedules a repaint. paintEvent shrinks the drawing rectangle by the pen width, centres a square
 * for the square kinds, and then draws.
 */
#include "dialogs/controls/shape_widget.h"

#include <QPainter>

#include <algorithm>

namespace dialogs {
namespace {

constexpr int widestPen = 1000;

}  // namespace

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {}

void ShapeWidget::setShape(Shape shape) {
    shape_ = shape;
    update();
}

void ShapeWidget::setBrush(QColor color, Qt::BrushStyle style) {
    brushColor_ = color;
    brushStyle_ = style;
    update();
}

void ShapeWidget::setPen(QColor color, Qt::PenStyle style, int width) {
    penColor_ = color;
    penStyle_ = style;
    // Clamping keeps the width within 0..widestPen, so 5000 becomes 1000 and -3 becomes 0.
    penWidth_ = std::clamp(width, 0, widestPen);
    update();
}

// As the VCL draws it: the pen's middle runs half a pen width inside the edges.
void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only curved outlines are antialiased; straight edges stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, shape_ == Shape::Ellipse || shape_ == Shape::Circle);
    QPen pen(penColor_, std::max(1, penWidth_), penStyle_);
    // A width of 0 still builds a 1-pixel pen but gives it NoPen, so no outline is drawn.
    if (penWidth_ == 0) pen.setStyle(Qt::NoPen);
    painter.setPen(pen);
    // An invalid brush colour leaves the shape unfilled.
    painter.setBrush(brushColor_.isValid() ? QBrush(brushColor_, brushStyle_) : QBrush(Qt::NoBrush));
    // For a 100x60 widget with pen width 4: inset 2, w 96, h 56, giving the rectangle (2, 2, 96,
    // 56).
    int inset = penWidth_ / 2;
    int w = std::max(0, width() - penWidth_);
    int h = std::max(0, height() - penWidth_);
    int x = inset, y = inset;
    bool squared = shape_ == Shape::Square || shape_ == Shape::RoundSquare || shape_ == Shape::Circle;
    if (squared) {
        // Continuing that example: side 56, x grows by 20 to 22, y stays 2.
        int side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    QRect bounds(x, y, w, h);
    switch (shape_) {
    case Shape::Rectangle:
    case Shape::Square: painter.drawRect(bounds); break;
    case Shape::RoundRect:
    case Shape::RoundSquare: {
        // The corner radius is a quarter of the shorter side, so 14 for a 56-pixel side.
        int radius = std::min(w, h) / 4;
        painter.drawRoundedRect(bounds, radius, radius);
        break;
    }
    case Shape::Ellipse:
    case Shape::Circle: painter.drawEllipse(bounds); break;
    }
}

}  // namespace dialogs
