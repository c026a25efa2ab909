#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the setup and its run-as helper say to each other over their socket. The setup sends one
// request and closes its sending side; the helper answers with lines: "started", then "exit <code>"
// when the program has ended, or "code <negative>" when it could not start it.
namespace platform {

// Codes of a run as another user, besides the program's exit code.
namespace runAsCode {
constexpr int stillRunning = 259;
constexpr int notNtFamily = -1;
constexpr int notRoot = -2;
constexpr int badUserOrPassword = -3;
constexpr int accountExpiredOrLocked = -4;
constexpr int otherLogonFailure = -5;
constexpr int displayNotReachable = -6;
constexpr int identityChangeRefused = -8;
constexpr int programNotFound = -9;
constexpr int otherStartFailure = -10;
constexpr int currentUserStartFailure = -11;
}  // namespace runAsCode

struct RunAsRequest {
    std::string user, password, domain;     // an empty user is the caller's business (current user)
    std::string program;                    // native path
    std::vector<std::string> arguments;     // without argv[0]
    std::string workingFolder;              // native; empty: the user's home folder
    std::vector<std::string> environment;   // NAME=VALUE entries put over the user's login environment
};

// The request as sent: a version field, then every field as "<decimal length>:<bytes>", lists
// preceded by their count. The caller wipes the result once it is sent (it holds the password).
std::string encodeRunAsRequest(const RunAsRequest& request);
// Nothing when the bytes are not one complete request of this version.
std::optional<RunAsRequest> decodeRunAsRequest(std::string_view bytes);

// Overwrites the characters of a text that held a secret, where the compiler cannot drop it.
void wipeText(std::string& text);

}  // namespace platform
