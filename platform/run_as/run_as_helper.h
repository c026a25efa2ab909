#pragma once
#include <optional>

namespace platform {

// When argv[1] is the run-as helper marker, this process is the run-as helper: it reads one
// request from descriptor 3, logs the user on, starts the program with the user's identity,
// reports over descriptor 3 and waits for the program before it closes the login session.
// Returns the helper's exit status then; nothing for any other command line.
std::optional<int> runAsHelperIfRequested(int argc, char** argv);

}  // namespace platform
