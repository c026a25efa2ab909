#include "pluginhost/progress_relay.h"

#include <mutex>
#include <stdexcept>

#include "package/messages.h"
#include "script/executor/progress_state.h"

namespace pluginhost {
namespace {

// The relay of the run that is going on; guarded by the progress lock.
ProgressRelay* currentRelay = nullptr;

}  // namespace

ProgressRelay::ProgressRelay(std::string progressText, bool silent) : silent_(silent) {
    progress_.text = std::move(progressText);
    const std::lock_guard lock(script::progressLock());
    if (currentRelay) throw std::logic_error("a plug-in run is already going on");
    currentRelay = this;
}

ProgressRelay::~ProgressRelay() {
    const std::lock_guard lock(script::progressLock());
    currentRelay = nullptr;
}

ProgressRelay::Progress ProgressRelay::progress() const {
    const std::lock_guard lock(script::progressLock());
    return progress_;
}

std::int32_t CORVANTA_CALL ProgressRelay::callback(std::int32_t percentage, const char* text) {
    try {
        const std::lock_guard lock(script::progressLock());
        if (!currentRelay) return 0;
        currentRelay->progress_.value = percentage;
        currentRelay->progress_.text = text ? text : "";
        return currentRelay->cancel_ ? 0 : 1;
    } catch (...) {
        // Nothing may escape into the plug-in; the report is lost, the run goes on.
        return 1;
    }
}

bool silentPluginRun() {
    const std::lock_guard lock(script::progressLock());
    return currentRelay && currentRelay->silent_;
}

}  // namespace pluginhost
