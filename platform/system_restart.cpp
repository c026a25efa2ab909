#include "platform/system_restart.h"

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/platform_error.h"

namespace platform {

std::optional<std::string> requestSystemRestart() {
    const std::string command = environmentVariable("CORVANTA_REBOOT_COMMAND").value_or("systemctl reboot");
    try {
        const ProgramResult result = runProgram("/bin/sh", {"-c", command});
        if (result.exit.exitCode == 0) return std::nullopt;
        std::string reason = "The restart command \"" + command + "\" failed";
        if (!result.standardError.empty()) reason += ": " + result.standardError;
        return reason;
    } catch (const PlatformError& error) {
        return std::string(error.what());
    }
}

}  // namespace platform
