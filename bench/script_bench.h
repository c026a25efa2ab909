#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_utils.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/executor.h"
#include "script/executor/setup_database_reader.h"
#include "tests/support/sandbox.h"
#include "tests/support/script_builder.h"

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

// One parsed setup database with the built-in actions, prepared once in the sandbox's work folder
// (with a placeholder setup.msi) and run silently as often as wanted, every run starting from the
// same command-line assignments.
class PreparedScriptRun {
public:
    PreparedScriptRun(const testsupport::ScriptBuilder& script, std::vector<std::string> assignments,
                      script::ExecutorHooks hooks = {})
        : database_(script::parseSetupDatabase(script.databaseText())),
          hooks_(std::move(hooks)),
          assignments_(std::move(assignments)) {
        script::registerBuiltInActions(actions_);
        const testsupport::RunFolders folders = testsupport::makeRunFolders();
        platform::writeFile(folders.work + "setup.msi", "placeholder");
        environment_ = testsupport::setupProgramEnvironment(folders);
        environment_.silent = true;
    }

    const std::string& workFolder() const { return environment_.workFolder; }

    // The session of one run, made before a run is timed: every run starts from the same assignments.
    script::Session session() const {
        return {database_, environment_, "", assignments_, workFolder() + "setup.msi", environment_.exeFolder + "data\\"};
    }

    // One run in a session from session(); a script that does not complete ends the program.
    void run(script::Session& session) const {
        if (script::runScript(session, actions_, hooks_).outcome != script::RunOutcome::Completed) std::abort();
    }

private:
    script::SetupDatabase database_;
    script::ActionTable actions_;
    script::ExecutorHooks hooks_;
    script::RunEnvironment environment_;
    std::vector<std::string> assignments_;
};

}  // namespace bench
