#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// systemd units as this system names them, writes them and enables them.
namespace platform {

// The unit a service name stands for: the name itself when it ends in a unit type's suffix, else
// the name + ".service"; nullopt when systemd would refuse it (a character it does not allow, more
// than one "@" or one that starts the name, more than 255 characters).
std::optional<std::string> systemdUnitName(std::string_view serviceName);

// The unit of a service this system installs or controls: as systemdUnitName, but only a
// ".service" unit, without "@" (no templates), without "\" (it would split the Windows view's
// path) and not starting with "-" or "." (a command line would read it as an option).
std::optional<std::string> serviceUnitName(std::string_view serviceName);

// A unit a service may depend on: as systemdUnitName (any unit type, ".service" added when none),
// but without "\" and not starting with "-" or ".".
std::optional<std::string> dependencyUnitName(std::string_view name);

// A user name systemd's User= takes as it stands: a letter or "_", then letters, digits, "_" or
// "-", an optional closing "$", at most 32 characters.
bool isUnixUserName(std::string_view name);

struct ServiceUnit {
    std::string unitName;       // "hello.service"
    std::string displayName;    // Description=
    std::string description;    // X-Corvanta-Description= (left out when empty)
    std::string program;        // native absolute path
    std::vector<std::string> arguments;
    std::string user;           // User=, system units only; empty: root
    bool dynamicUser = false;   // DynamicUser=yes: an unprivileged user of its own
    std::vector<std::string> dependencies;  // unit names: Requires= and After=
    bool restartOnFailure = false;
    bool userUnit = false;      // WantedBy=default.target instead of multi-user.target
    std::string productCode;    // named in the heading comment
};

// The unit file's text. Free texts lose control characters and a trailing backslash (which would
// continue the line) and have "%" doubled (specifiers); ExecStart quotes every word with C escapes
// and doubles "$" and "%". The caller has checked the names (serviceUnitName, isUnixUserName).
std::string unitFileText(const ServiceUnit& unit);

// The folder a unit is written to (Windows view, trailing backslash): C:\etc\systemd\system\ for
// system units, the home folder's .config\systemd\user\ for the user's.
std::string unitFolder(bool userUnit);
// Every folder systemd loads units of that kind from, unitFolder first (Windows view).
std::vector<std::string> unitSearchFolders(bool userUnit);

// The link "systemctl enable" makes for the unit's WantedBy=, and the link's text.
std::string wantsLinkPath(const ServiceUnit& unit);
std::string wantsLinkTarget(const ServiceUnit& unit);

}  // namespace platform
