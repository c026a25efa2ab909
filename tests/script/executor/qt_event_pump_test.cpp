/*
 * Checks that QtEventPump, installed as the executor's event pump, lets waitStep on the main
 * thread return once a WorkerThread finishes. The loop calls waitStep until the thread reports
 * finished. A 60-second single-shot QTimer and a 1000-step cap keep a lost wake-up from hanging
 * the test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "dialogs/qt_event_pump.h"
#include "script/executor/wait_step.h"
#include "script/executor/worker_thread.h"

namespace {

TEST(QtEventPump, AFinishingWorkerWakesTheWaitingMainThread) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "test_qt_event_pump";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    dialogs::QtEventPump pump;
    script::installEventPump(&pump);

    // Only a lost wake-up lets this guard fire; it keeps the test from hanging in that case.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&guardFired] { guardFired = true; });
    guard.start(std::chrono::seconds(60));

    std::atomic<bool> started{false};
    script::WorkerThread thread([&started] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    while (!started) std::this_thread::yield();
    int steps = 0;
    while (!thread.finished() && !guardFired && steps < 1000) {
        script::waitStep(false, &thread);
        ++steps;
    }
    // The pump is uninstalled before it and the application go out of scope at the end of the
    // test.
    script::installEventPump(nullptr);
    EXPECT_TRUE(thread.finished());
    EXPECT_FALSE(guardFired);
    EXPECT_LT(steps, 1000);
}

}  // namespace
