#pragma once
#include <fstream>
#include <string>
#include <string_view>

#include "installer/msi/engine/service_settings.h"

// The log of one run, written where MsiEnableLogA said: appended to the file when the append
// attribute is set (else the file is started afresh), flushed after each line when asked. A file
// that already holds UTF-16 little-endian text (as the setup program's banner is) goes on in
// UTF-16 LE; otherwise lines are written as they are (ANSI/UTF-8). Lines end with CR LF.
//
// The platform layer has no appending writer, so this is the one place of the engine that opens a
// file through the standard library (on the native path of the Windows path).
namespace installer::msi {

class InstallLog {
public:
    explicit InstallLog(const LogSettings& settings);
    ~InstallLog();
    InstallLog(const InstallLog&) = delete;
    InstallLog& operator=(const InstallLog&) = delete;

    // Whether messages of a kind (type >> 24) are logged.
    bool logs(unsigned int kind) const;
    void line(std::string_view text);

private:
    std::ofstream file_;
    LogSettings settings_;
    bool utf16_ = false;
};

}  // namespace installer::msi
