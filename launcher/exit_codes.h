#pragma once

// The process exit codes of the setup program.
namespace launcher::exit_code {

constexpr int completed = 0;       // the script ran to its end (also Terminate Install, reboot actions)
constexpr int startupFailed = 1;   // start-up ended on one of its messages
constexpr int runtimeError = 2;    // an error ended the script (the runtime error report, a failed media step)
constexpr int compileFailed = 3;   // the script did not compile
// The script ran to its end but its last installer run did not succeed: msiexec's codes
// 1602 (cancelled), 1603 (failed) and 3010 (restart needed) are returned as they are.

}  // namespace launcher::exit_code
