#pragma once
#include <cstdint>
#include <string>

// Facts about the machine and the user, in the Windows terms the engine asks them.
namespace platform {

// Administrator means root (uid 0).
bool isAdministrator();

// Whether the process holds the Linux group, as its effective or a supplementary group.
bool holdsGroup(unsigned groupId);

// Membership in the built-in group S-1-5-32-<rid>: 544 Administrators (root), 545 Users
// (everyone), 546 Guests and 547 Power Users (members of a Linux group "guests" / "power users"
// or "powerusers").
bool isInGroup(int relativeId);

// The relative ids of those built-in groups.
namespace builtin_group {
constexpr int administrators = 544;
constexpr int users = 545;
constexpr int guests = 546;
constexpr int powerUsers = 547;
}  // namespace builtin_group

// Registered owner and organisation: the values "RegisteredOwner" / "RegisteredOrganization" of
// the machine key SOFTWARE\Microsoft\Windows NT\CurrentVersion; the owner falls back to the
// user's full name from the password database when the value is missing.
std::string registeredOwner();
std::string registeredOrganization();

std::string userName();      // login name of the process's user; empty on failure
std::string userDomain();    // the host's domain name, empty when none
std::string computerName();  // host name, at most 15 characters

std::uint64_t totalPhysicalMemory();  // bytes

struct SystemVersion {
    bool ntFamily = true;
    unsigned major = 6;
    unsigned minor = 1;
    unsigned servicePack = 0;
    unsigned build = 7601;
};
// Reported as NT-family 6.1 unless CORVANTA_WINDOWS_VERSION ("major.minor[.servicepack]") says
// otherwise.
SystemVersion systemVersion();

// Full path of the running program (native).
std::string executablePathNative();

}  // namespace platform
