#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace testsupport {

// "odbcinst -q <arguments>" on the sandbox's unixODBC files (C:\etc and the home's .odbc.ini):
// what it printed, or nothing when it failed (no such driver or data source).
std::optional<std::string> odbcQuery(const Sandbox& sandbox, const std::vector<std::string>& arguments);

// Whether unixODBC's odbcinst program can be run here.
bool odbcinstAvailable();

}  // namespace testsupport
