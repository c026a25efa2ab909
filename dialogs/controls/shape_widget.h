#pragma once
#include <QColor>
#include <QWidget>

namespace dialogs {

// TShape: a rectangle, square, rounded rectangle or square, ellipse or circle, filled with the
// brush and outlined with the pen; squares and circles are centred in the widget.
class ShapeWidget : public QWidget {
public:
    enum class Shape { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };

    explicit ShapeWidget(QWidget* parent);

    void setShape(Shape shape);
    void setBrush(QColor color, Qt::BrushStyle style);
    void setPen(QColor color, Qt::PenStyle style, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_ = Shape::Rectangle;
    QColor brushColor_ = Qt::white;
    Qt::BrushStyle brushStyle_ = Qt::SolidPattern;
    QColor penColor_ = Qt::black;
    Qt::PenStyle penStyle_ = Qt::SolidLine;
    int penWidth_ = 1;
};

}  // namespace dialogs
