#include "dialogs/qt_event_pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace dialogs {
namespace {

// An event type of our own that nothing handles: its arrival is all that matters.
const QEvent::Type wakeEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

QtEventPump::QtEventPump() : receiver_(new QObject) {}

QtEventPump::~QtEventPump() {
    QCoreApplication::removePostedEvents(receiver_);
    delete receiver_;
}

void QtEventPump::processOneEvent() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void QtEventPump::processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::wake() { QCoreApplication::postEvent(receiver_, new QEvent(wakeEventType)); }

}  // namespace dialogs
