#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A sandbox for the programs a benchmark runs as child processes: their root, temp and home
// folder below one folder of the build tree.
namespace bench {

struct ProgramSandbox {
    std::filesystem::path folder;
    std::vector<std::string> environment;  // CORVANTA_ROOT, TMPDIR and HOME inside the folder
    std::filesystem::path root() const { return folder / "root"; }
};

// A fresh sandbox in `folder` (whatever was there is removed).
ProgramSandbox makeProgramSandbox(const std::filesystem::path& folder);

// An empty root, temp and home folder: what an installation leaves (files, registry store, product
// registration) is gone, so that every installation is a first one.
void resetProgramSandbox(const ProgramSandbox& sandbox);

// Runs a program in the sandbox to its end; a non-zero exit code throws with its output.
void runInSandbox(const std::string& program, const std::vector<std::string>& arguments,
                  const ProgramSandbox& sandbox);

}  // namespace bench
