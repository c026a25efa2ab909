#pragma once

// The process exit codes of the setup program.
namespace launcher::exit_code {

constexpr int completed = 0;       // the script ran to its end (also Terminate Install, reboot actions)
constexpr int startupFailed = 1;   // start-up ended on one of its messages
constexpr int runtimeError = 2;    // the script ended with the runtime error report
constexpr int compileFailed = 3;   // the script did not compile

}  // namespace launcher::exit_code
