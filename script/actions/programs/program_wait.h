#pragma once
#include <cstdint>
#include <functional>

#include "platform/program_start.h"
#include "script/executor/action_context.h"

namespace script {

// Runs `start` (the start of one program and the wait for it) on a worker thread while this thread
// keeps the wizard alive: before every wait step PROGRESSTEXT and PROGRESS go into the progress state
// (maximum 100; a PROGRESS that is no integer raises ScriptError). Returns what `start` returned; what
// `start` threw is thrown here.
std::int32_t runProgramThread(ActionContext& command, std::function<std::int32_t()> start);

// Starts the program (detached when not waiting) and, with `wait`, waits for it: its exit code, 259
// without wait, `startFailure` when it cannot start. For the worker thread of runProgramThread.
std::int32_t startProgram(platform::ProgramStart request, bool wait, std::int32_t startFailure);

}  // namespace script
