#pragma once
#include <functional>
#include <string>
#include <vector>

#include "script/executor/action_table.h"
#include "script/executor/executor.h"
#include "script/executor/variable_store.h"
#include "tests/support/sandbox.h"

namespace testsupport {

// The folders of a run in the sandbox: its temp folder and the work folder <temp>\kel1\.
struct RunFolders {
    std::string temp;
    std::string work;
};

// Creates the work folder (throws when it cannot).
RunFolders makeRunFolders();

// The environment of the setup program C:\dist\setup.exe with those folders; not silent, no
// command-line arguments.
script::RunEnvironment setupProgramEnvironment(const RunFolders& folders);

// Writes a setup database in a test, the way the authoring tool would, and runs it in a sandbox.
//
//   ScriptBuilder script;
//   script.add("Set Variable", {"X", "5"});
//   script.add("If", {"X", "0", "5", "FALSE"});
//   script.add("Set Variable", {"Y", "yes"});
//   script.add("End");
//   const auto run = script.run(sandbox);           // silent by default
//   EXPECT_EQ(run.variables.get("Y"), "yes");
class ScriptBuilder {
public:
    struct Command {
        std::string name;
        std::vector<std::string> parameters;  // parameter 1, 2, ...
        bool switchedOff = false;             // flag "C"
        std::string mediaFolder;
    };

    // Appends a command; returns its 0-based position. A command without parameters gets no
    // parameter block, as the authoring tool writes it.
    std::size_t add(const std::string& name, const std::vector<std::string>& parameters = {});
    std::size_t addSwitchedOff(const std::string& name, const std::vector<std::string>& parameters = {});
    std::vector<Command>& commands() { return commands_; }

    // Product values and other sections (defaults: fixed GUIDs, title "Test Product", media mode 1).
    std::string productCode = "{0C0A1B2C-3D4E-5F60-7182-93A4B5C6D7E8}";
    std::string revisionCode = "{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}";
    std::string title = "Test Product";
    std::string publisher = "Test Publisher";
    std::vector<std::string> pluginActions;
    std::vector<std::string> componentSizes;
    int mediaMode = 1;

    // The database text (CR LF lines, 17 sections); identifiers are generated GUIDs.
    std::string databaseText() const;
    // The identifier of command i.
    std::string identifier(std::size_t index) const;

    struct Options {
        bool silent = true;
        std::vector<std::string> arguments;  // command-line arguments after the program name
        bool withInstallerPackage = true;    // a placeholder .msi in the work folder
        // Handlers added to (or replacing) the built-in ones for this run, e.g. a scripted
        // "Display Dialog".
        std::vector<std::pair<std::string, script::ActionHandler>> extraHandlers;
        script::ExecutorHooks hooks;
        // Changes the parsed database before the run, e.g. to damage its parallel lists.
        std::function<void(script::SetupDatabase&)> editDatabase;
    };

    struct Run {
        script::RunResult result;
        script::VariableStore& variables;  // the process-wide store after the run
        std::string workFolder;            // Windows path of the work folder used
    };

    // Parses the database text with the launcher's reader and runs it through the executor with
    // the built-in actions, in the sandbox: the program is C:\dist\setup.exe, the temp folder the
    // sandbox's, the work folder <temp>\kel1\.
    Run run(const Sandbox& sandbox) const { return run(sandbox, Options{}); }
    Run run(const Sandbox& sandbox, const Options& options) const;

private:
    std::vector<Command> commands_;
};

}  // namespace testsupport
