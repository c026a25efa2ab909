#pragma once
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// A worker thread of an action (plug-in call, installer, media, program). The main thread waits
// for it with the wait step and polls finished() after each step.
namespace script {

class WorkerThread {
public:
    // Starts the thread running the work.
    explicit WorkerThread(std::function<void()> work);
    // Waits for the thread to end.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Set as the thread's last act, after the work and before the main thread is woken.
    bool finished() const;
    // Blocks until finished() is true.
    void waitUntilFinished();
    // What the work threw, if it threw (rethrow it on the main thread); empty otherwise.
    std::exception_ptr error() const;

private:
    void run(const std::function<void()>& work);

    mutable std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace script
