#pragma once
#include <QFrame>

namespace dialogs {

// TBevel: a lowered or raised box, frame or single line along one edge; a spacer draws nothing.
class BevelFrame : public QFrame {
public:
    enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

    explicit BevelFrame(QWidget* parent);

    void setBevel(Shape shape, bool raised);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_ = Shape::Box;
    bool raised_ = false;
};

}  // namespace dialogs
