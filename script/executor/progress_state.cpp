#include "script/executor/progress_state.h"

#include <atomic>
#include <mutex>

namespace script {
namespace {

ProgressState& sharedProgress() {
    static ProgressState state;
    return state;
}

std::atomic<bool> live{false};
std::atomic<bool> cancelFlag{false};

}  // namespace

std::recursive_mutex& progressLock() {
    static std::recursive_mutex lock;
    return lock;
}

void setProgressState(const std::string& text, int position, int maximum, int minimum) {
    const std::lock_guard<std::recursive_mutex> guard(progressLock());
    ProgressState& state = sharedProgress();
    state.text = text;
    if (position == -1) return;
    state.position = position;
    state.maximum = maximum;
    state.minimum = minimum;
}

ProgressState progressState() {
    const std::lock_guard<std::recursive_mutex> guard(progressLock());
    return sharedProgress();
}

void setLiveProgress(bool isLive) { live = isLive; }
bool liveProgress() { return live; }

void setCancelRequested(bool requested) { cancelFlag = requested; }
bool cancelRequested() { return cancelFlag; }

}  // namespace script
