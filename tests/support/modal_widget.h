#pragma once
#include <QApplication>
#include <QTimer>

#include <functional>

namespace testsupport {

// Acts on the active modal widget of the given type as soon as it is up (polling, as the widget
// runs its own modal loop).
template <typename Widget>
void whenModalShows(std::function<void(Widget&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*widget);
        }
    });
    timer->start(10);
}

}  // namespace testsupport
