#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/program_start.h"
#include "platform/windows_command_line.h"
#include "script/actions/programs/program_action_handlers.h"
#include "script/actions/programs/program_file.h"
#include "script/actions/programs/program_wait.h"

namespace script {
namespace {

constexpr std::int32_t fileNotFound = -9;
constexpr std::int32_t cannotStart = -10;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "scheme:rest" with a scheme of two characters or more, so that "C:\..." stays a path.
bool isUrl(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2 || !isLetter(text[0])) return false;
    return std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-';
    });
}

// The desktop's handler for a document, folder or URL: xdg-open, else "gio open".
std::optional<platform::ProgramStart> desktopHandlerFor(const std::string& target) {
    platform::ProgramStart request;
    if (auto opener = platform::findProgramOnPath("xdg-open")) {
        request.program = *opener;
        request.arguments = {target};
    } else if (auto gio = platform::findProgramOnPath("gio")) {
        request.program = *gio;
        request.arguments = {"open", target};
    } else {
        return std::nullopt;
    }
    return request;
}

// What parameter 1 starts: a program file directly, anything else through the desktop's handler.
// A code when nothing can start.
struct ResolvedStart {
    std::optional<platform::ProgramStart> request;
    std::int32_t failure = cannotStart;
};

ResolvedStart resolveStart(const std::string& program, std::string_view argumentText) {
    if (isUrl(program)) return {desktopHandlerFor(program)};
    std::optional<std::string> native = programFileFor(program);
    if (!native) return {std::nullopt, fileNotFound};
    if (!platform::isDirectlyExecutableFile(*native)) return {desktopHandlerFor(*native)};
    allowProgramExecution(*native);
    platform::ProgramStart request;
    request.program = *native;
    request.arguments = platform::nativeProgramArguments(argumentText);
    return {request};
}

}  // namespace

void runRunProgram(ActionContext& command) {
    const std::string program = command.path(1);
    const bool hidden = command.flag(2);
    const std::string argumentText = command.path(3);
    const bool wait = command.flag(4);
    const std::string result = command.resultVariable(5);

    ResolvedStart resolved = resolveStart(program, argumentText);
    std::int32_t code = resolved.failure;
    if (resolved.request) {
        platform::ProgramStart request = std::move(*resolved.request);
        request.streams = hidden ? platform::StandardStreams::null : platform::StandardStreams::inherit;
        code = runProgramThread(command, [&request, wait] { return startProgram(request, wait, cannotStart); });
    }
    command.setResult(result, std::to_string(code));
}

}  // namespace script
