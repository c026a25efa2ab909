/*
 * Keeps the GUI pump in an atomic pointer, so worker threads can read it while the main thread
 * installs or removes it.
 */
#include "script/executor/wait_step.h"

#include <atomic>

#include "script/executor/worker_thread.h"

namespace script {
namespace {

std::atomic<EventPump*> currentPump{nullptr};

}  // namespace

void installEventPump(EventPump* pump) { currentPump.store(pump); }

EventPump* installedEventPump() { return currentPump.load(); }

void waitStep(bool silent, WorkerThread* thread) {
    EventPump* pump = installedEventPump();
    // Silent with a pump installed still blocks on the thread, and with no thread it returns at
    // once.
    if (!silent && pump) {
        pump->processOneEvent();
    } else if (thread) {
        thread->waitUntilFinished();
    }
}

void processPendingEvents(bool silent) {
    EventPump* pump = installedEventPump();
    if (!silent && pump) pump->processPendingEvents();
}

}  // namespace script
