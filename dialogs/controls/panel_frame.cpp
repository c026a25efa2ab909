/*
 * Paints a VCL-style panel from the outside in. The layers are an optional one-pixel single
 * border, the outer bevel, a plain band of the border width, the inner bevel, and then the caption
 * in the rectangle that remains. The setters only store values and schedule a repaint. paintEvent
 * shrinks one rectangle as each layer is drawn, so the order of the calls fixes the layout.
 */
#include "dialogs/controls/panel_frame.h"

#include <QPainter>

#include <algorithm>

namespace dialogs {
namespace {

constexpr int widestBevel = 1000;  // wider bevels than any panel are drawn no wider

// Draws width nested rectangles: top and left edges in one colour, bottom and right in the other.
void frame3D(QPainter& painter, QRect& bounds, const QColor& topLeft, const QColor& bottomRight, int width) {
    // Bounds is shrunk in place, so the caller continues inside the drawn rings. The loop stops
    // once the rectangle collapses: a 4-pixel-wide panel asked for 5 rings draws 2, as its width
    // goes 4, 2, 0.
    for (int i = 0; i < width && bounds.width() > 0 && bounds.height() > 0; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(bounds.topLeft(), bounds.topRight());
        painter.drawLine(bounds.topLeft(), bounds.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(bounds.bottomLeft(), bounds.bottomRight());
        painter.drawLine(bounds.topRight(), bounds.bottomRight());
        bounds.adjust(1, 1, -1, -1);
    }
}

}  // namespace

PanelFrame::PanelFrame(QWidget* parent) : QFrame(parent) {}

void PanelFrame::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void PanelFrame::setCaptionAlignment(Qt::Alignment horizontal) {
    alignment_ = horizontal;
    update();
}

void PanelFrame::setBevels(Bevel outer, Bevel inner, int bevelWidth, int borderWidth, bool singleBorder) {
    outer_ = outer;
    inner_ = inner;
    // Clamping keeps a negative width from drawing nothing while enlarging the rectangle through
    // the border adjustment, and caps very large widths.
    bevelWidth_ = std::clamp(bevelWidth, 0, widestBevel);
    borderWidth_ = std::clamp(borderWidth, 0, widestBevel);
    singleBorder_ = singleBorder;
    update();
}

void PanelFrame::drawBevel(QPainter& painter, QRect& bounds, Bevel bevel) const {
    if (bevel == Bevel::None) return;
    QColor light = palette().color(QPalette::Light);
    QColor shadow = palette().color(QPalette::Dark);
    // Space takes up room in the window colour with no visible edge. Lowered swaps the colours so
    // the light edges fall at the bottom and right.
    if (bevel == Bevel::Space) light = shadow = palette().color(QPalette::Window);
    if (bevel == Bevel::Lowered) std::swap(light, shadow);
    frame3D(painter, bounds, light, shadow, bevelWidth_);
}

void PanelFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect bounds = rect();
    // The single border is one ring in the shadow colour on all four sides, drawn before and
    // outside the outer bevel.
    if (singleBorder_) frame3D(painter, bounds, palette().color(QPalette::Shadow), palette().color(QPalette::Shadow), 1);
    drawBevel(painter, bounds, outer_);
    // The border width only separates the two bevels; nothing is drawn in that band.
    bounds.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    drawBevel(painter, bounds, inner_);
    if (caption_.isEmpty()) return;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The caption is confined to the rectangle left inside the inner bevel and is always centred
    // vertically.
    painter.drawText(bounds, static_cast<int>(alignment_ | Qt::AlignVCenter | Qt::TextSingleLine), caption_);
}

}  // namespace dialogs
