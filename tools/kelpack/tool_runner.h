#pragma once
#include <string>
#include <vector>

namespace kelpack {

// Runs a helper program (7zz, wixl, msibuild) to its end, without a shell. A program that cannot
// be started or that fails raises PackError naming it, what it was doing (`purpose`) and what it
// wrote. `workingFolder` is a native path; empty keeps the current folder.
void runTool(const std::string& program, const std::vector<std::string>& arguments, const std::string& purpose,
             const std::string& workingFolder = {});

}  // namespace kelpack
