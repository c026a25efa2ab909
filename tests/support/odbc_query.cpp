#include "tests/support/odbc_query.h"

#include "platform/child_process.h"

namespace testsupport {

std::optional<std::string> odbcQuery(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
    std::vector<std::string> query = {"-q"};
    query.insert(query.end(), arguments.begin(), arguments.end());
    platform::ChildProcessOptions options;
    options.environment = {"ODBCSYSINI=" + sandbox.root() + "/etc", "ODBCINI=" + sandbox.home() + "/.odbc.ini"};
    const platform::ProgramResult result = platform::runProgram("odbcinst", query, options);
    if (result.exit.exitCode != 0) return std::nullopt;
    return result.standardOutput;
}

bool odbcinstAvailable() { return platform::findProgramOnPath("odbcinst").has_value(); }

}  // namespace testsupport
