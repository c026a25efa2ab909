#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

// What the benchmarks of script runs share.
namespace bench {

// The sandbox the whole program runs in, made on first use below sandboxesFolder.
inline const testsupport::Sandbox& scriptSandbox(const char* sandboxesFolder) {
    static const auto instance = [sandboxesFolder] {
        ::setenv("CORVANTA_TEST_SANDBOXES", sandboxesFolder, 0);
        return std::make_unique<testsupport::Sandbox>();
    }();
    return *instance;
}

// Command-line assignments V0=<valuePrefix>0 .. V<count-1>=<valuePrefix><count-1> as name, value
// pairs, so that every script works with a store of the same size.
inline std::vector<std::string> numberedAssignments(int count, const std::string& valuePrefix) {
    std::vector<std::string> assignments;
    for (int i = 0; i < count; ++i) {
        assignments.push_back("V" + std::to_string(i));
        assignments.push_back(valuePrefix + std::to_string(i));
    }
    return assignments;
}

}  // namespace bench
