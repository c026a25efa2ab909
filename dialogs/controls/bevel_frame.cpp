/*
 * Paints a TBevel outline in the palette's Dark and Light colours. setBevel stores the shape and
 * the raised flag and schedules a repaint, and paintEvent draws from those two fields.
 */
#include "dialogs/controls/bevel_frame.h"

#include <QPainter>

#include <utility>

namespace dialogs {

BevelFrame::BevelFrame(QWidget* parent) : QFrame(parent) {}

void BevelFrame::setBevel(Shape shape, bool raised) {
    shape_ = shape;
    raised_ = raised;
    update();
}

void BevelFrame::paintEvent(QPaintEvent*) {
    if (shape_ == Shape::Spacer) return;
    QPainter painter(this);
    QColor first = palette().color(QPalette::Dark);   // top and left of a lowered bevel
    QColor second = palette().color(QPalette::Light);
    // A raised bevel swaps the colours, so its top and left edges are light.
    if (raised_) std::swap(first, second);
    // right and bottom are the last pixel column and row inside the widget; for a 100×50 frame
    // they are 99 and 49.
    const int right = width() - 1, bottom = height() - 1;
    auto line = [&painter](const QColor& color, int x1, int y1, int x2, int y2) {
        painter.setPen(color);
        painter.drawLine(x1, y1, x2, y2);
    };
    switch (shape_) {
    case Shape::Box:
        line(first, 0, 0, right, 0);
        line(first, 0, 0, 0, bottom);
        line(second, 0, bottom, right, bottom);
        line(second, right, 0, right, bottom);
        break;
    case Shape::Frame:  // a groove: the box drawn twice, one pixel apart, in opposite colours
        painter.setPen(first);
        // Both rectangles are right-1 by bottom-1, so the first ends one pixel short of the far
        // edges and the second, offset by one, reaches them.
        painter.drawRect(0, 0, right - 1, bottom - 1);
        painter.setPen(second);
        painter.drawRect(1, 1, right - 1, bottom - 1);
        break;
    // Each edge line is a pair of one-pixel lines, the first colour then the second going down or
    // to the right.
    case Shape::TopLine:
        line(first, 0, 0, right, 0);
        line(second, 0, 1, right, 1);
        break;
    case Shape::BottomLine:
        line(first, 0, bottom - 1, right, bottom - 1);
        line(second, 0, bottom, right, bottom);
        break;
    case Shape::LeftLine:
        line(first, 0, 0, 0, bottom);
        line(second, 1, 0, 1, bottom);
        break;
    case Shape::RightLine:
        line(first, right - 1, 0, right - 1, bottom);
        line(second, right, 0, right, bottom);
        break;
    case Shape::Spacer: break;
    }
}

}  // namespace dialogs
