#pragma once
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built kelreg with the current environment, capturing its output; the sandbox parameter
// says that a live sandbox (whose environment that is) is needed.
ProgramRun runKelreg(const Sandbox& sandbox, const std::vector<std::string>& arguments);

}  // namespace testsupport
