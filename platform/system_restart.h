#pragma once
#include <optional>
#include <string>

namespace platform {

// Asks the system to restart (never forced): runs the command in CORVANTA_REBOOT_COMMAND, or
// "systemctl reboot" when it is not set, through /bin/sh -c and waits for it. The command is the
// operator's own setting. Returns nothing when the command ran and succeeded, else the reason it
// did not (its standard error, or why it could not start).
std::optional<std::string> requestSystemRestart();

}  // namespace platform
