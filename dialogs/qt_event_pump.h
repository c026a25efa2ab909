#pragma once
#include <QObject>

#include "script/executor/wait_step.h"

namespace dialogs {

// The wait step's pump for a Qt GUI: processes the events of the main thread, waiting for one when
// none is queued; a worker thread wakes it by posting an empty event to an object of the main
// thread. Create it on the main thread after the QCoreApplication, and install it with
// script::installEventPump.
class QtEventPump : public script::EventPump {
public:
    QtEventPump();
    ~QtEventPump() override;
    QtEventPump(const QtEventPump&) = delete;
    QtEventPump& operator=(const QtEventPump&) = delete;

    void processOneEvent() override;
    void wake() override;
    void processPendingEvents() override;

private:
    QObject* receiver_;  // lives on the main thread; the target of the wake-up events
};

}  // namespace dialogs
