#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/program_start.h"
#include "platform/run_as_protocol.h"

// Starting a program as another user. The logon and the identity change happen in a helper
// process (this program started again with runAsHelperMarker): the login session's modules act
// on the process that opens the session, which must not be the setup, and the session stays open
// until the program ends, also after the setup has exited. The password travels only over the
// socket to the helper, never on a command line or in an environment.
namespace platform {

constexpr const char* runAsHelperMarker = "--corvanta-run-as-helper";

// The program's exit code (259 while it runs: always without wait), or a negative runAsCode:
// notRoot before anything is started when this process is not root.
int runProgramAsUser(const RunAsRequest& request, StandardStreams streams, bool wait);

// The helper program: by default this program with the marker. Tests name another program and
// environment entries for it alone (preloaded libraries and their files).
struct RunAsHelper {
    std::string program;
    std::vector<std::string> arguments;    // the marker first
    std::vector<std::string> environment;  // NAME=VALUE put over the setup's environment
};
void setRunAsHelper(std::optional<RunAsHelper> helper);

}  // namespace platform
