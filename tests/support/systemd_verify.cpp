#include "tests/support/systemd_verify.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/child_process.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

UnitVerdict runVerify(const std::string& unitFile, bool userUnit) {
    const fs::path runtime = fs::path(unitFile).parent_path() / ".verify-runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> arguments;
    if (userUnit) arguments.push_back("--user");
    arguments.insert(arguments.end(), {"verify", unitFile});
    platform::ChildProcessOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime.string(), "SYSTEMD_LOG_COLOR=0"};
    const platform::ProgramResult result = platform::runProgram("systemd-analyze", arguments, options);
    fs::remove_all(runtime);
    return {result.exit.exitCode, result.standardOutput + result.standardError};
}

// A unit that must pass, written beside the one to check.
bool verifyWorksHere(const std::string& unitFile, bool userUnit) {
    const fs::path known = fs::path(unitFile).parent_path() / ".verify-known-good.service";
    std::ofstream(known) << "[Unit]\nDescription=known good\n[Service]\nExecStart=/bin/true\n[Install]\n"
                            "WantedBy=multi-user.target\n";
    const bool works = runVerify(known.string(), userUnit).exitCode == 0;
    fs::remove(known);
    return works;
}

}  // namespace

std::optional<UnitVerdict> verifyUnit(const std::string& nativeUnitFile, bool userUnit) {
    if (!platform::findProgramOnPath("systemd-analyze") || !verifyWorksHere(nativeUnitFile, userUnit))
        return std::nullopt;
    return runVerify(nativeUnitFile, userUnit);
}

}  // namespace testsupport
