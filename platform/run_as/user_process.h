#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Processes of the run-as helper that run with another user's identity. The helper is single-threaded,
// so its forked children may change their identity and do more than async-signal-safe work.
namespace platform {

struct UserAccount {
    std::string name, home, shell;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The account of `name` from the system's user database; nothing when there is none.
std::optional<UserAccount> lookUpAccount(const std::string& name);

// Gives this process the account's supplementary groups (it stays root; its children take them
// over). False when the groups cannot be read or set.
bool adoptGroupsOf(const UserAccount& account);

// Whether a process with the account's identity can connect to `display` (without our
// XAUTHORITY, as the program will).
bool accountReachesDisplay(const UserAccount& account, const std::string& display);

struct UserProgram {
    std::string program;
    std::vector<std::string> arguments;  // without argv[0]
    std::string workingFolder;
    std::vector<std::string> environment;  // the complete environment
};

// Starts the program in a session of its own with the account's identity (after the identity
// change it enters the working folder, so that access is checked as the user's). The process id,
// or a negative run-as code: identityChangeRefused, programNotFound or otherStartFailure.
pid_t startAsAccount(const UserAccount& account, const UserProgram& program);

// Waits for a child of this process; its exit code (ended by signal N: 128 + N).
int exitCodeOf(pid_t child);

}  // namespace platform
