/*
 * Runs one function on its own thread and records what it threw. Under the mutex it then marks the
 * thread finished and notifies waiters, then wakes the GUI pump, so a woken main thread sees
 * finished() true.
 */
#include "script/executor/worker_thread.h"

#include "script/executor/wait_step.h"

namespace script {

// thread_ is declared last, so the mutex, the condition and the flags exist before the new thread
// uses them through this.
WorkerThread::WorkerThread(std::function<void()> work) : thread_([this, work = std::move(work)] { run(work); }) {}

WorkerThread::~WorkerThread() {
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::run(const std::function<void()>& work) {
    std::exception_ptr error;
    try {
        work();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        error_ = error;
        finished_ = true;
        finishedChanged_.notify_all();
    }
    // Called after the lock is released, so the woken main thread does not block on mutex_.
    if (EventPump* pump = installedEventPump()) pump->wake();
}

bool WorkerThread::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void WorkerThread::waitUntilFinished() {
    std::unique_lock lock(mutex_);
    // The predicate covers a thread that has already finished before the wait and spurious
    // wakeups.
    finishedChanged_.wait(lock, [this] { return finished_; });
}

std::exception_ptr WorkerThread::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace script
