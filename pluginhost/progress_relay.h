#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "include/corvanta/plugin.h"

// The progress cells of the plug-in run state, shared between the main thread and the script
// thread. The plug-in writes them through the progress callback, under the progress lock; the
// main thread reads them after each wait step and answers a cancel request through them.
namespace pluginhost {

class ProgressRelay {
public:
    struct Progress {
        std::string text;
        int value = -1;  // -1 until the plug-in reports
    };

    // Becomes the relay of the plug-in run that is starting; only one exists at a time
    // (std::logic_error otherwise). `silent` is the run's silent mode, for the host services.
    ProgressRelay(std::string progressText, bool silent);
    ~ProgressRelay();
    ProgressRelay(const ProgressRelay&) = delete;
    ProgressRelay& operator=(const ProgressRelay&) = delete;

    Progress progress() const;
    // From now on the callback answers "cancel".
    void requestCancel() { cancel_ = true; }

    // The progress callback handed to the plug-in: stores the value and the text of the current
    // run; 0 (stop) when cancel was requested or no run is current, else 1.
    static std::int32_t CORVANTA_CALL callback(std::int32_t percentage, const char* text);

private:
    Progress progress_;
    std::atomic<bool> cancel_{false};
    bool silent_;

    friend bool silentPluginRun();
};

// Whether a plug-in run of a silent setup is going on: its message boxes are then not shown.
bool silentPluginRun();

}  // namespace pluginhost
