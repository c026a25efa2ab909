#include "platform/security/samba_net.h"

#include <unistd.h>

#include "platform/environment.h"
#include "platform/windows_path.h"

namespace platform::security {
namespace {

constexpr const char* debianNetProgram = "/usr/bin/net";

std::optional<std::string> netProgram() {
    if (auto onPath = findProgramOnPath("net")) return onPath;
    if (::access(debianNetProgram, X_OK) == 0) return std::string(debianNetProgram);
    return std::nullopt;
}

}  // namespace

ProgramResult SambaNet::usershare(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all;
    if (!configFile.empty()) all = {"-s", configFile};
    all.emplace_back("usershare");
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(program, all);
}

std::optional<SambaNet> locateSambaNet() {
    const auto setting = environmentVariable("CORVANTA_SAMBA_CONFIG");
    if (setting ? setting->empty() : sandboxRoot().has_value()) return std::nullopt;
    auto program = netProgram();
    if (!program) return std::nullopt;
    return SambaNet{std::move(*program), setting.value_or("")};
}

}  // namespace platform::security
