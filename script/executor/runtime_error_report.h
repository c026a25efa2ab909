#pragma once
#include <cstddef>
#include <string>

namespace script {

// The text of the runtime error report: message 20, two CRs, "Line " + the 1-based number of the
// command (counting every command) + ": " + the error's text.
std::string runtimeErrorReportText(std::size_t line, const std::string& errorText);

// Shows the report in a message box without owner (caption "Corvanta", error icon) unless silent.
void reportRuntimeError(bool silent, std::size_t line, const std::string& errorText);

}  // namespace script
