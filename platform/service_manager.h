#pragma once
#include <string>

// Requests to the service manager: start, stop and reload units.
namespace platform {

enum class ServiceScope { system, user };

struct ServiceRequest {
    std::string verb;  // "start", "stop", "daemon-reload"
    std::string unit;  // empty for daemon-reload
    ServiceScope scope = ServiceScope::system;
    bool wait = true;  // false: --no-block
};

struct ServiceOutcome {
    enum Kind { done, failed, notRun } kind;
    std::string text;  // failed: the command's standard error (or how it ended); notRun: what would have been done
};

// Carries out a request with systemctl's words: [--user] <verb> [--no-block] [<unit>].
// - CORVANTA_SERVICE_MANAGER set: that command (the operator's own setting) through /bin/sh -c
//   with the words as its arguments, so that "systemctl" there behaves as the default does;
// - else, outside a sandbox, when the manager of that scope runs (/run/systemd/system, or
//   $XDG_RUNTIME_DIR/systemd/private for the user's): systemctl;
// - else nothing is run: inside a sandbox the real manager cannot see the sandbox's units.
ServiceOutcome runServiceRequest(const ServiceRequest& request);

}  // namespace platform
