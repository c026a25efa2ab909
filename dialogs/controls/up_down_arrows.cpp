/*
 * Implements a spin arrow pair as a QAbstractSlider whose value is the position. Each button click
 * calls step, which moves by singleStep and clamps or wraps at the range ends. placeArrows splits
 * the widget between the two buttons whenever its size or orientation changes.
 */
#include "dialogs/controls/up_down_arrows.h"

#include <QToolButton>

namespace dialogs {

UpDownArrows::UpDownArrows(QWidget* parent)
    : QAbstractSlider(parent), increase_(new QToolButton(this)), decrease_(new QToolButton(this)) {
    setOrientation(Qt::Vertical);
    setRange(0, 100);
    for (QToolButton* arrow : {increase_, decrease_}) {
        // Held buttons repeat clicked, so one press can step many times; NoFocus keeps keyboard
        // focus where it was.
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(increase_, &QToolButton::clicked, this, [this] { step(1); });
    connect(decrease_, &QToolButton::clicked, this, [this] { step(-1); });
    placeArrows();
}

void UpDownArrows::step(int direction) {
    // Computed in long long so value plus step cannot overflow int before the range checks.
    // Example: range 0 to 100, step 10, value 95 gives 105, which becomes 0 with wrap and 100
    // without.
    long long next = static_cast<long long>(value()) + static_cast<long long>(direction) * singleStep();
    if (next > maximum()) next = wrap_ ? minimum() : maximum();
    if (next < minimum()) next = wrap_ ? maximum() : minimum();
    setValue(static_cast<int>(next));
}

void UpDownArrows::resizeEvent(QResizeEvent* event) {
    QAbstractSlider::resizeEvent(event);
    placeArrows();
}

void UpDownArrows::sliderChange(SliderChange change) {
    QAbstractSlider::sliderChange(change);
    if (change == SliderOrientationChange) placeArrows();
}

// Vertical: the up arrow (increase) above the down arrow; horizontal: decrease left, increase right.
void UpDownArrows::placeArrows() {
    if (orientation() == Qt::Vertical) {
        // Odd sizes give the extra pixel to the second button: height 21 splits into 10 and 11.
        int half = height() / 2;
        increase_->setArrowType(Qt::UpArrow);
        decrease_->setArrowType(Qt::DownArrow);
        increase_->setGeometry(0, 0, width(), half);
        decrease_->setGeometry(0, half, width(), height() - half);
    } else {
        int half = width() / 2;
        decrease_->setArrowType(Qt::LeftArrow);
        increase_->setArrowType(Qt::RightArrow);
        decrease_->setGeometry(0, 0, half, height());
        increase_->setGeometry(half, 0, width() - half, height());
    }
}

}  // namespace dialogs
