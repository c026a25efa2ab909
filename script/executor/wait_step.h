#pragma once

// The one way the main thread waits for a worker thread. With a GUI, it processes one event of the
// GUI's queue (waiting for one when none is queued), so that the interface stays responsive; a
// finishing worker thread posts an event that ends the wait. Silent, it blocks on the thread.
namespace script {

class WorkerThread;

// The GUI's event queue, as the wait step uses it.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Processes pending events, or waits for one and processes it. Main thread only.
    virtual void processOneEvent() = 0;
    // Makes a waiting processOneEvent return. Callable from any thread.
    virtual void wake() = 0;
    // Processes the events already queued, without waiting for more. Main thread only.
    virtual void processPendingEvents() {}
};

// Installs the GUI's pump (nullptr removes it). The caller keeps it alive while it is installed.
void installEventPump(EventPump* pump);
EventPump* installedEventPump();

// Not silent with a pump installed: process one event. Silent (or without a pump) with a thread:
// block until the thread has finished. Silent without a thread: return at once.
void waitStep(bool silent, WorkerThread* thread);

// Not silent with a pump installed: let the GUI handle what is queued (a page redraw), without
// waiting. Otherwise nothing.
void processPendingEvents(bool silent);

}  // namespace script
