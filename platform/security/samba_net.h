#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"

// Samba's `net` program and the configuration it is run with.
namespace platform::security {

struct SambaNet {
    std::string program;
    std::string configFile;  // passed with -s; empty for Samba's own default

    // Runs `net [-s config] usershare <arguments>`. Throws PlatformError when net cannot start.
    ProgramResult usershare(const std::vector<std::string>& arguments) const;
};

// The configuration file is CORVANTA_SAMBA_CONFIG when it is set; without it, Samba's own outside a
// sandbox and none inside one, so a test never reaches the machine's shares. Nothing without a
// configuration or without `net`.
std::optional<SambaNet> locateSambaNet();

}  // namespace platform::security
