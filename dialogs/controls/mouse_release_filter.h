#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace dialogs {

// Calls back when a mouse button is released over a widget, with the release point in the
// widget's coordinates. A click filter only takes the left button released inside the widget.
class MouseReleaseFilter : public QObject {
public:
    enum class Buttons { Any, LeftClickOnly };

    // Installs itself on widget; owner (which outlives the callback's captures) owns it.
    MouseReleaseFilter(QWidget* widget, QObject* owner, Buttons buttons, std::function<void(QPoint)> released);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
    Buttons buttons_;
    std::function<void(QPoint)> released_;
};

}  // namespace dialogs
