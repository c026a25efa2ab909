#pragma once
#include <optional>
#include <string>
#include <string_view>

// systemd units as this system names them.
namespace platform {

// The unit a service name stands for: the name itself when it ends in a unit type's suffix, else
// the name + ".service"; nullopt when systemd would refuse it (a character it does not allow, more
// than one "@" or one that starts the name, more than 255 characters).
std::optional<std::string> systemdUnitName(std::string_view serviceName);

}  // namespace platform
