#include "tests/registry/kelreg_runner.h"

#include "platform/child_process.h"

namespace testsupport {

ProgramRun runKelreg(const Sandbox&, const std::vector<std::string>& arguments) {
    const platform::ProgramResult result = platform::runProgram(KELREG_PROGRAM, arguments);
    return {result.exit.exitCode, result.standardOutput, result.standardError};
}

}  // namespace testsupport
