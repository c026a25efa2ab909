#pragma once
#include <optional>
#include <string>

// `systemd-analyze verify` on a unit file, for tests. User units are checked with a private
// XDG_RUNTIME_DIR (a 0700 folder beside the unit). nullopt when systemd-analyze is missing or
// cannot check even a known-good unit here (a container without what it needs).
namespace testsupport {

struct UnitVerdict {
    int exitCode = 0;
    std::string output;  // standard output and error
};

std::optional<UnitVerdict> verifyUnit(const std::string& nativeUnitFile, bool userUnit);

}  // namespace testsupport
