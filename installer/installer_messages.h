#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "installer/msi/msi_install_api.h"

// The external message handler of an installer run: the messages that need an answer become
// message boxes (none in a silent run), the last error is remembered, the installer's progress
// messages drive the progress counters, and after every message the progress reaches the wizard
// page through the progress callback, whose answer is also the way a Cancel reaches the installer.
namespace installer {

// The progress counters, process-wide; zero at start and kept across runs until the installer
// sends a reset.
struct InstallerProgress {
    int position = 0;
    int total = 0;
    int minimum = 0;
    int step = 0;       // added to the position by each action-data message
    int direction = 1;  // +1, or -1 for a reset that counts down
    std::string actionText;
};

const InstallerProgress& installerProgress();
// Puts the counters back to zero (for tests; the program never does).
void resetInstallerProgress();

// What the installer thread sets before a run.
struct MessageHandlerSettings {
    bool silent = false;
    std::string caption;
    unsigned long long ownerWindow = 0;
    // Receives the text of fatal-exit and error messages; may be null.
    std::string* lastErrorText = nullptr;
};
void setMessageHandlerSettings(const MessageHandlerSettings& settings);
const MessageHandlerSettings& messageHandlerSettings();

// Position, total, minimum, action text -> false to cancel the installation.
using ProgressCallback = std::function<bool(int position, int total, int minimum, const std::string& text)>;

// The handler in the form the installer calls it; the context is a ProgressCallback* or null.
int installerMessageHandler(void* context, MSI_UINT messageType, const char* message);

// The progress callback of a run: under the progress lock, the progress state of the dialogs
// takes the four values; false once *cancel is set.
ProgressCallback dialogProgressCallback(const std::atomic<bool>* cancel);

// The progress arithmetic for one progress message ("1: a 2: b 3: c 4: d").
void applyProgressMessage(std::string_view text);

}  // namespace installer
