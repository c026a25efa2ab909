#pragma once
#include <optional>
#include <string>

namespace script {

// The native path of the file a run action's program parameter names: the file itself when it
// exists, else, for a bare name without a folder, the executable of that name on PATH (as the shell
// finds "notepad"). Nothing when there is no such file.
std::optional<std::string> programFileFor(const std::string& program);

// Files unpacked from an archive made on Windows have no execute permission: a program file (an ELF
// image or a "#!" script) gets it wherever it is readable. One that cannot be given shows up as the
// start's failure.
void allowProgramExecution(const std::string& nativePath);

}  // namespace script
