#include "platform/service_manager.h"

#include <filesystem>
#include <vector>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

std::vector<std::string> systemctlWords(const ServiceRequest& request) {
    std::vector<std::string> words;
    if (request.scope == ServiceScope::user) words.push_back("--user");
    words.push_back(request.verb);
    if (!request.wait) words.push_back("--no-block");
    if (!request.unit.empty()) words.push_back(request.unit);
    return words;
}

bool managerRuns(ServiceScope scope) {
    std::error_code ignored;
    if (scope == ServiceScope::system) return std::filesystem::is_directory("/run/systemd/system", ignored);
    const auto runtime = environmentVariable("XDG_RUNTIME_DIR");
    return runtime && !runtime->empty() && std::filesystem::exists(*runtime + "/systemd/private", ignored);
}

std::string requestText(const ServiceRequest& request) {
    return request.unit.empty() ? request.verb : request.verb + " " + request.unit;
}

ServiceOutcome run(const std::string& program, const std::vector<std::string>& arguments, const std::string& shown) {
    try {
        const ProgramResult result = runProgram(program, arguments);
        if (result.exit.exitCode == 0) return {ServiceOutcome::done, {}};
        std::string reason = result.standardError;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        if (reason.empty())
            reason = result.exit.signal ? "\"" + shown + "\" ended on signal " + std::to_string(result.exit.signal)
                                        : "\"" + shown + "\" exited with code " + std::to_string(result.exit.exitCode);
        return {ServiceOutcome::failed, reason};
    } catch (const PlatformError& error) {
        return {ServiceOutcome::failed, error.what()};
    }
}

}  // namespace

ServiceOutcome runServiceRequest(const ServiceRequest& request) {
    const std::vector<std::string> words = systemctlWords(request);
    if (const auto command = environmentVariable("CORVANTA_SERVICE_MANAGER"); command && !command->empty()) {
        std::vector<std::string> arguments{"-c", *command + " \"$@\"", "corvanta-service"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        return run("/bin/sh", arguments, *command);
    }
    if (sandboxRoot())
        return {ServiceOutcome::notRun, "would " + requestText(request) + ": systemd cannot see the units of a sandbox"};
    if (managerRuns(request.scope)) return run("systemctl", words, "systemctl");
    return {ServiceOutcome::notRun, "would " + requestText(request) + ": no service manager runs for " +
                                        (request.scope == ServiceScope::user ? "the user" : "the system")};
}

}  // namespace platform
