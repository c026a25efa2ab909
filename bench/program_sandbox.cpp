/*
 * Gives child processes a private root, temp and home folder. makeProgramSandbox clears the
 * folder, records CORVANTA_ROOT, TMPDIR and HOME paths inside it, and calls resetProgramSandbox to
 * create them. runInSandbox then passes that environment to each child it runs and waits for it to
 * end.
 */
#include "bench/program_sandbox.h"

#include <stdexcept>

#include "platform/child_process.h"

namespace fs = std::filesystem;

namespace bench {

ProgramSandbox makeProgramSandbox(const fs::path& folder) {
    // Removing the folder first keeps leftovers of an earlier run away from the programs.
    fs::remove_all(folder);
    const ProgramSandbox sandbox{folder,
                                 {"CORVANTA_ROOT=" + (folder / "root").string(), "TMPDIR=" + (folder / "tmp").string(),
                                  "HOME=" + (folder / "root" / "home" / "bench").string()}};
    resetProgramSandbox(sandbox);
    return sandbox;
}

void resetProgramSandbox(const ProgramSandbox& sandbox) {
    for (const char* part : {"root", "tmp"}) fs::remove_all(sandbox.folder / part);
    const fs::path temp = sandbox.folder / "tmp", home = sandbox.root() / "home" / "bench";
    fs::create_directories(temp);
    fs::create_directories(home);
    // The temp folder gets owner-only permissions, replacing whatever create_directories left.
    fs::permissions(temp, fs::perms::owner_all, fs::perm_options::replace);
}

void runInSandbox(const std::string& program, const std::vector<std::string>& arguments,
                  const ProgramSandbox& sandbox) {
    platform::ChildProcessOptions options;
    options.environment = sandbox.environment;
    const platform::ProgramResult result = platform::runProgram(program, arguments, options);
    // Standard error and output go into the exception text, so a failed child shows why it failed.
    if (result.exit.exitCode != 0)
        throw std::runtime_error(program + " failed (exit code " + std::to_string(result.exit.exitCode) + "): " +
                                 result.standardError + result.standardOutput);
}

}  // namespace bench
