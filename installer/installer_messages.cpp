#include "installer/installer_messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <mutex>

#include "package/messages.h"
#include "platform/message_box.h"
#include "script/executor/progress_state.h"

namespace installer {
namespace {

InstallerProgress counters;
MessageHandlerSettings handlerSettings;

// Message numbers of the box prefixes.
constexpr int fatalErrorPrefix = 43;
constexpr int errorPrefix = 44;
constexpr int warningPrefix = 45;
constexpr int filesInUsePrefix = 47;
constexpr int outOfDiskSpacePrefix = 48;

int clampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A decimal integer with an optional sign and nothing else; nothing for any other text.
bool readInteger(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Up to four fields: each follows a ":" and the one character after it, and ends at a blank.
// A field that is not a number makes all four 0.
std::array<int, 4> progressFields(std::string_view text) {
    std::array<int, 4> fields{};
    for (int& field : fields) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) break;
        text.remove_prefix(std::min(colon + 2, text.size()));
        if (!readInteger(text.substr(0, text.find(' ')), field)) return {};
    }
    return fields;
}

// A box with the installer's button bits and our icon; unless silent. The text starts with the
// prefix message and two carriage returns when a prefix is given.
int showBox(int prefix, unsigned icon, unsigned styleBits, const std::string& text) {
    const std::string boxText = prefix ? package::message(prefix) + "\r\r" + text : text;
    return platform::showMessageBox(handlerSettings.ownerWindow, boxText, handlerSettings.caption, styleBits | icon);
}

void recordError(const std::string& text) {
    if (handlerSettings.lastErrorText) *handlerSettings.lastErrorText = text;
}

// The reaction to one message without the progress callback: the answer for the installer.
int react(unsigned kind, unsigned styleBits, const std::string& text) {
    const bool silent = handlerSettings.silent;
    switch (kind) {
        case INSTALLMESSAGE_FATALEXIT:
            recordError(text);
            return silent ? 0 : showBox(fatalErrorPrefix, platform::mb::iconError, styleBits, text);
        case INSTALLMESSAGE_ERROR:
            recordError(text);
            return silent ? 1 : showBox(errorPrefix, platform::mb::iconError, styleBits, text);
        case INSTALLMESSAGE_WARNING:
            return silent ? 1 : showBox(warningPrefix, platform::mb::iconWarning, styleBits, text);
        case INSTALLMESSAGE_USER:
            return silent ? 1 : showBox(0, platform::mb::iconQuestion, styleBits, text);
        case INSTALLMESSAGE_FILESINUSE:
            return silent ? 0 : showBox(filesInUsePrefix, platform::mb::iconWarning, styleBits, text);
        case INSTALLMESSAGE_RESOLVESOURCE:
            return 0;
        case INSTALLMESSAGE_OUTOFDISKSPACE:
            return silent ? 1 : showBox(outOfDiskSpacePrefix, platform::mb::iconError, styleBits, text);
        case INSTALLMESSAGE_ACTIONSTART: {
            // "Action 10:31:02: InstallFiles. Copying new files" -> "Copying new files"
            const std::size_t period = text.find('.');
            counters.actionText = text.substr(std::min(period == std::string::npos ? 1 : period + 2, text.size()));
            return 1;
        }
        case INSTALLMESSAGE_ACTIONDATA:
            counters.actionText = text;
            counters.position = clampToInt(static_cast<long long>(counters.position) + counters.step);
            return 1;
        case INSTALLMESSAGE_PROGRESS:
            applyProgressMessage(text);
            return 1;
        case INSTALLMESSAGE_INFO:
        case INSTALLMESSAGE_COMMONDATA:
        case INSTALLMESSAGE_INITIALIZE:
        case INSTALLMESSAGE_TERMINATE:
        case INSTALLMESSAGE_SHOWDIALOG:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

const InstallerProgress& installerProgress() { return counters; }

void resetInstallerProgress() { counters = InstallerProgress{}; }

void setMessageHandlerSettings(const MessageHandlerSettings& settings) { handlerSettings = settings; }

const MessageHandlerSettings& messageHandlerSettings() { return handlerSettings; }

void applyProgressMessage(std::string_view text) {
    if (text.empty()) return;
    const std::array<int, 4> field = progressFields(text);
    switch (field[0]) {
        case 0:  // reset
            counters.minimum = 0;
            if (field[1] != 0) counters.total = field[1];
            counters.position = 0;
            if (field[2] == 0) counters.direction = 1;
            if (field[2] == 1) counters.direction = -1;
            break;
        case 1:  // action information: the step of each action-data message
            if (field[2] == 0) counters.step = 0;
            if (field[2] == 1) counters.step = field[1];
            break;
        case 2:  // progress report
            counters.position =
                clampToInt(counters.position + static_cast<long long>(counters.direction) * field[1]);
            break;
        case 3:  // add to the total
            counters.total = clampToInt(static_cast<long long>(counters.total) + field[1]);
            break;
        default:
            break;
    }
}

int installerMessageHandler(void* context, MSI_UINT messageType, const char* message) {
    const unsigned kind = messageType & 0xFF000000u;
    const unsigned styleBits = messageType & 0x00FFFFFFu;
    const int answer = react(kind, styleBits, message ? message : "");
    const auto* progress = static_cast<const ProgressCallback*>(context);
    if (progress && *progress &&
        !(*progress)(counters.position, counters.total, counters.minimum, counters.actionText))
        return 2;
    return answer;
}

ProgressCallback dialogProgressCallback(const std::atomic<bool>* cancel) {
    return [cancel](int position, int total, int minimum, const std::string& text) {
        {
            std::lock_guard lock(script::progressLock());
            script::setProgressState(text, position, total, minimum);
        }
        return !(cancel && cancel->load());
    };
}

}  // namespace installer
