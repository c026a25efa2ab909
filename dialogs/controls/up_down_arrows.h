#pragma once
#include <QAbstractSlider>

class QToolButton;

namespace dialogs {

// TUpDown: two arrow buttons (up/down or left/right) that step the position by the single step
// between minimum and maximum, wrapping around when wrap is on.
class UpDownArrows : public QAbstractSlider {
public:
    explicit UpDownArrows(QWidget* parent);

    void setWrap(bool wrap) { wrap_ = wrap; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void step(int direction);
    void placeArrows();

    QToolButton* increase_;
    QToolButton* decrease_;
    bool wrap_ = false;
};

}  // namespace dialogs
