#pragma once
#include <string>

// The settings that the installer service keeps between calls, for the whole process: the
// external message handler (MsiSetExternalUIA), the internal user interface level
// (MsiSetInternalUI) and the log (MsiEnableLogA). Each run takes a copy when it starts.
namespace installer::msi {

using MessageHandler = int (*)(void* context, unsigned int messageType, const char* message);

struct HandlerSettings {
    MessageHandler handler = nullptr;
    unsigned int filter = 0;  // one bit per message kind: 1 << (type >> 24)
    void* context = nullptr;
};

struct LogSettings {
    unsigned int mode = 0;  // the same bits as the filter
    std::string path;       // Windows path; empty = no log
    unsigned int attributes = 0;
};

constexpr unsigned int logAppend = 1;
constexpr unsigned int logFlushEachLine = 2;

// Installs new settings and returns the previous ones.
HandlerSettings exchangeHandlerSettings(const HandlerSettings& settings);
HandlerSettings handlerSettings();
// Level 0 (no change) only reports the current level.
int exchangeUiLevel(int level);
void setLogSettings(const LogSettings& settings);
LogSettings logSettings();

}  // namespace installer::msi
