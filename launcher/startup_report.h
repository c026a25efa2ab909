#pragma once
#include <string>

namespace launcher {

// Reports why the start-up ended: unless silent, a message box with the caption "Corvanta" and
// the error icon showing `text`; silent, `text` (and the `detail`, when there is one) on standard
// error, so that unattended runs say why they stopped.
void reportStartupFailure(const std::string& text, const std::string& detail, bool silent, unsigned long long owner);

// A line on standard error, prefixed with the program's name.
void reportToStandardError(const std::string& text);

}  // namespace launcher
