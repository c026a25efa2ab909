#pragma once
#include <optional>
#include <string>
#include <string_view>

// The accounts an access entry names, resolved through the system's user and group databases (NSS).
namespace platform::security {

struct Account {
    enum class Kind { Everyone, AuthenticatedUsers, User, Group };
    Kind kind = Kind::Everyone;
    std::string name;  // User and Group: the name the system knows
    unsigned id = 0;   // User: uid; Group: gid

    // The same account: the kind, and for users and groups the id.
    bool operator==(const Account& other) const;
    // "Everyone", "Authenticated Users", or the name.
    std::string displayName() const;
};

// The group that stands for Authenticated Users on files, polkit rules and printers.
constexpr const char* authenticatedUsersGroup = "users";

Account everyone();
Account authenticatedUsers();
// The user the setup program runs as.
Account currentUser();
// An account by name: a user, else a group; a leading "DOMAIN\" is dropped when DOMAIN is ".", this
// computer's name, "BUILTIN" or "NT AUTHORITY". "Everyone", "Authenticated Users", "Users" (everyone,
// as users are on Linux), "Administrators" (the root group) and the security identifiers S-1-1-0,
// S-1-5-11, S-1-5-32-544 and S-1-5-32-545 are known by their meaning. Nothing when the system does not
// know the name, or when it holds a character no user or group name may (":", ";", ",", a quote, a
// control character).
std::optional<Account> resolveAccount(std::string_view name);
// A user, or a group, by the exact name the system knows; nothing when it does not know it.
std::optional<Account> userNamed(const std::string& name);
std::optional<Account> groupNamed(const std::string& name);
// The user or group with that number (as a file, list or share records it); named by the number when
// the system has no name for it.
Account userWithId(unsigned uid);
Account groupWithId(unsigned gid);

}  // namespace platform::security
