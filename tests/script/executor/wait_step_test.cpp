#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "script/executor/wait_step.h"
#include "script/executor/worker_thread.h"

namespace {

// Counts the events it is asked to process and the wake-ups it receives; processing never waits.
class CountingPump : public script::EventPump {
public:
    void processOneEvent() override { ++processed; }
    void wake() override { ++wakes; }
    std::atomic<int> processed{0};
    std::atomic<int> wakes{0};
};

// Installs a pump for the duration of a test.
class InstalledPump {
public:
    explicit InstalledPump(script::EventPump& pump) { script::installEventPump(&pump); }
    ~InstalledPump() { script::installEventPump(nullptr); }
};

TEST(WaitStep, SilentBlocksOnTheThreadUntilItHasFinished) {
    std::atomic<bool> release{false};
    script::WorkerThread thread([&release] {
        while (!release) std::this_thread::yield();
    });
    EXPECT_FALSE(thread.finished());
    release = true;
    script::waitStep(true, &thread);
    EXPECT_TRUE(thread.finished());
}

TEST(WaitStep, NotSilentProcessesOneEventOfTheInstalledPumpAndTheWorkerWakesIt) {
    CountingPump pump;
    InstalledPump installed(pump);
    {
        std::atomic<bool> release{false};
        script::WorkerThread thread([&release] {
            while (!release) std::this_thread::yield();
        });
        script::waitStep(false, &thread);  // must not block on the running thread
        EXPECT_EQ(pump.processed, 1);
        EXPECT_FALSE(thread.finished());
        release = true;
    }  // joined: the thread has sent its wake-up
    EXPECT_EQ(pump.wakes, 1);

    script::waitStep(true, nullptr);  // silent without a thread returns at once
    EXPECT_EQ(pump.processed, 1);
}

TEST(WaitStep, WithoutPumpNotSilentBehavesAsSilent) {
    script::WorkerThread thread([] {});
    script::waitStep(false, &thread);
    EXPECT_TRUE(thread.finished());
    script::waitStep(false, nullptr);
}

TEST(WorkerThread, KeepsTheErrorOfItsWork) {
    script::WorkerThread thread([] { throw std::runtime_error("worker failed"); });
    thread.waitUntilFinished();
    ASSERT_TRUE(thread.error());
    EXPECT_THROW(std::rethrow_exception(thread.error()), std::runtime_error);
}

}  // namespace
