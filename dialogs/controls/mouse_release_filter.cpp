/*
 * Watches one widget through a Qt event filter and passes each wanted mouse-release point to a
 * callback. The event is never swallowed.
 */
#include "dialogs/controls/mouse_release_filter.h"

#include <QMouseEvent>
#include <QWidget>

namespace dialogs {

MouseReleaseFilter::MouseReleaseFilter(QWidget* widget, QObject* owner, Buttons buttons,
                                       std::function<void(QPoint)> released)
    : QObject(owner), widget_(widget), buttons_(buttons), released_(std::move(released)) {
    widget->installEventFilter(this);
}

bool MouseReleaseFilter::eventFilter(QObject* watched, QEvent* event) {
    // widget_ is a QPointer and turns null once the widget is destroyed, so events arriving after
    // that are ignored.
    if (widget_ && watched == widget_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QPoint point = mouse->position().toPoint();
        // Any takes every button wherever it is released. LeftClickOnly needs the left button
        // released inside the widget's own rectangle.
        bool wanted = buttons_ == Buttons::Any ||
                      (mouse->button() == Qt::LeftButton && widget_->rect().contains(point));
        if (wanted) released_(point);
    }
    // The base filter returns false, so the widget still gets the release.
    return QObject::eventFilter(watched, event);
}

}  // namespace dialogs
