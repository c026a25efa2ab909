#include "installer/msi/engine/install_log.h"

#include <cstdio>

#include "installer/msi/engine/local_clock.h"
#include "platform/file_utils.h"
#include "platform/utf16_text.h"
#include "platform/windows_path.h"

namespace installer::msi {
namespace {

// Text in UTF-16 LE has zero high bytes for ASCII: look at the start of the file.
bool looksLikeUtf16(const std::string& start) {
    if (start.size() < 2 || start.size() % 2 != 0) return false;
    if (static_cast<unsigned char>(start[0]) == 0xFF && static_cast<unsigned char>(start[1]) == 0xFE) return true;
    std::size_t zeros = 0;
    for (std::size_t i = 1; i < start.size(); i += 2) zeros += start[i] == '\0';
    return zeros * 2 >= start.size() / 2;
}

std::string timeStamp() {
    const std::tm now = localTimeNow();
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

std::string dateStamp() {
    const std::tm now = localTimeNow();
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d:%02d", now.tm_mon + 1, now.tm_mday, now.tm_year + 1900,
                  now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

}  // namespace

InstallLog::InstallLog(const LogSettings& settings) : settings_(settings) {
    if (settings.path.empty() || settings.mode == 0) return;
    const auto native = platform::toNativePath(settings.path);
    if (!native) return;
    const bool append = (settings.attributes & logAppend) != 0;
    if (append && platform::fileExists(settings.path) && !platform::folderExists(settings.path)) {
        try {
            utf16_ = looksLikeUtf16(platform::readFileRange(settings.path, 0, 64));
        } catch (const std::exception&) {
            utf16_ = false;
        }
    }
    file_.open(*native, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (file_.is_open()) line("=== Logging started: " + dateStamp() + " ===");
}

InstallLog::~InstallLog() {
    if (file_.is_open()) line("=== Logging stopped: " + dateStamp() + " ===");
}

bool InstallLog::logs(unsigned int kind) const {
    return file_.is_open() && kind < 32 && (settings_.mode & (1u << kind));
}

void InstallLog::line(std::string_view text) {
    if (!file_.is_open()) return;
    const std::string content = "MSI [" + timeStamp() + "]: " + std::string(text) + "\r\n";
    if (utf16_) {
        const std::string bytes = platform::utf16LittleEndian(content);
        file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        file_.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    if (settings_.attributes & logFlushEachLine) file_.flush();
}

}  // namespace installer::msi
