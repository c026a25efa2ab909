#include "tools/kelpack/tool_runner.h"

#include "platform/child_process.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

// The end of what a failing tool wrote, enough to show its own error message.
std::string lastOutput(const platform::ProgramResult& result) {
    constexpr std::size_t limit = 2000;
    std::string text = result.standardError.empty() ? result.standardOutput : result.standardError;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.size() > limit) text = "..." + text.substr(text.size() - limit);
    return text;
}

}  // namespace

void runTool(const std::string& program, const std::vector<std::string>& arguments, const std::string& purpose,
             const std::string& workingFolder) {
    if (!platform::findProgramOnPath(program))
        throw PackError("cannot " + purpose + ": the program " + program +
                        " is not installed (scripts/install-deps installs it)");
    platform::ChildProcessOptions options;
    options.workingFolder = workingFolder;
    platform::ProgramResult result;
    try {
        result = platform::runProgram(program, arguments, options);
    } catch (const std::exception& error) {
        throw PackError("cannot " + purpose + ": " + error.what());
    }
    if (result.exit.exitCode == 0) return;
    const std::string how = result.exit.signal ? "was ended by signal " + std::to_string(result.exit.signal)
                                               : "failed with exit code " + std::to_string(result.exit.exitCode);
    const std::string output = lastOutput(result);
    throw PackError("cannot " + purpose + ": " + program + " " + how + (output.empty() ? "" : ":\n" + output));
}

}  // namespace kelpack
