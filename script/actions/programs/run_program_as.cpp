#include <algorithm>
#include <string>
#include <vector>

#include "platform/program_start.h"
#include "platform/run_as_client.h"
#include "platform/split_text.h"
#include "platform/system_info.h"
#include "platform/windows_command_line.h"
#include "platform/windows_path.h"
#include "script/actions/programs/program_action_handlers.h"
#include "script/actions/programs/program_file.h"
#include "script/actions/programs/program_wait.h"

namespace script {
namespace {

using platform::runAsCode::currentUserStartFailure;

// The environment parameter: one NAME=VALUE entry a line ("$NEWLINE$" between entries); CR, LF and
// NUL separate, empty lines are skipped. No entries: the program gets the usual environment.
std::vector<std::string> environmentEntries(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\0'; }, '\n');
    return platform::splitNonEmpty(text, '\n');
}

// The program as the setup's own user: the given working folder (empty: ours) and the entries put
// over our environment. Any failure to start it is currentUserStartFailure.
int runAsCurrentUser(const platform::RunAsRequest& request, platform::StandardStreams streams, bool wait) {
    platform::ProgramStart start;
    start.program = request.program;
    start.arguments = request.arguments;
    start.workingFolder = request.workingFolder;
    start.addedEnvironment = request.environment;
    start.streams = streams;
    return startProgram(start, wait, currentUserStartFailure);
}

// Show codes 0, 2, 3 and 4 show the program (normal, maximised, minimised); 1 and any other code
// hide it. Only the difference matters here: a hidden program's standard streams are /dev/null.
bool hiddenByShowCode(std::int32_t code) { return code != 0 && (code < 2 || code > 4); }

}  // namespace

void runRunProgramAs(ActionContext& command) {
    const std::string programText = command.path(1);
    const std::string folderText = command.path(2);
    const std::string argumentText = command.path(3);
    const bool hidden = hiddenByShowCode(command.number(4));
    const bool wait = command.flag(9);

    platform::RunAsRequest request;
    request.user = command.path(5);
    request.password = command.path(6);
    request.domain = command.path(7);
    // A program that names no file is handed on as it is: the start reports it.
    const std::string programAsGiven = platform::toNativePath(programText).value_or(programText);
    request.program = programFileFor(programText).value_or(programAsGiven);
    request.arguments = platform::nativeProgramArguments(argumentText);
    request.workingFolder = folderText.empty() ? "" : platform::toNativePath(folderText).value_or(folderText);
    request.environment = environmentEntries(command.path(10));
    const auto streams = hidden ? platform::StandardStreams::null : platform::StandardStreams::inherit;

    std::int32_t code = runProgramThread(command, [&]() -> std::int32_t {
        if (!request.user.empty() && !platform::systemVersion().ntFamily) return platform::runAsCode::notNtFamily;
        // Done as root for another user too: execution is added only where reading is allowed, so
        // the user gains nothing on a file they could not read.
        allowProgramExecution(request.program);
        if (request.user.empty()) return runAsCurrentUser(request, streams, wait);
        return platform::runProgramAsUser(request, streams, wait);
    });
    platform::wipeText(request.password);
    command.setResult(command.resultVariable(8), std::to_string(code));
}

}  // namespace script
