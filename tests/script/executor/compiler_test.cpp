/*
 * Checks the script compiler by round-tripping commands through a setup database: ScriptBuilder
 * writes them as database text, parseSetupDatabase reads it back, and compileScript fills a
 * variable store and label table and returns a CompileResult. The result holds the zero-based
 * position of the command an error is reported against, -1 on success, and the message. The table
 * test also fixes which rule wins when several apply: block-structure errors beat per-command
 * errors, and Wizard Loop contents are checked only after the command rules. Other tests check the
 * variables and labels left after compiling, parameter access past the end, lineText, and that a
 * run whose compile fails executes nothing.
 */
#include <gtest/gtest.h>

#include "script/executor/compiler.h"
#include "script/executor/script_error.h"
#include "script/executor/setup_database_reader.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/script_builder.h"

namespace {

using Command = testsupport::ScriptBuilder::Command;

// The third field false marks the command as active; off sets it to true to switch the command
// off.
Command active(std::string name, std::vector<std::string> parameters = {}) {
    return {std::move(name), std::move(parameters), false, ""};
}

Command off(std::string name, std::vector<std::string> parameters = {}) {
    return {std::move(name), std::move(parameters), true, ""};
}

// compileScript fills variables and labels by reference, so they are kept next to the result for
// the tests to inspect.
struct CompiledScript {
    script::CompileResult result;
    script::VariableStore variables;
    script::LabelTable labels;
};

// Writes the commands as a setup database, reads it back and compiles its script.
std::unique_ptr<CompiledScript> compile(const std::vector<Command>& commands) {
    testsupport::ScriptBuilder builder;
    builder.commands() = commands;
    const script::SetupDatabase database = script::parseSetupDatabase(builder.databaseText());
    auto compiled = std::make_unique<CompiledScript>();
    compiled->result = script::compileScript(database.script, compiled->variables, compiled->labels);
    return compiled;
}

struct CompileCase {
    const char* what;
    std::vector<Command> commands;
    // Zero-based index of the command the error is reported against, or -1 when compiling
    // succeeds.
    int position;
    std::string message;
};

const std::string success = "Script compiled successfully";
const std::string wizardLoopContents = "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP";
// An If on the SILENT variable, which is already defined before the script's first command, so it
// always passes the variable check.
const std::vector<std::string> ifSilent = {"SILENT", "0", "TRUE", "FALSE"};

TEST(Compiler, ReportsTheFirstErrorWithItsPositionAndMessage) {
    // Structure errors are reported at the last command: the extra End sits at index 1 but is
    // reported at 2. With End first and Label second, the Label is rejected because the depth is
    // -1, not 0, and the later If brings the depth back to 0, so no count error follows. Labels
    // and variable names are matched in any case. An If operand must be defined earlier in the
    // script. "$not a reference", which lacks its closing $, is plain text. Delete Files accepts
    // "-1" as a selected mode.
    const std::vector<CompileCase> cases = {
        {"empty script", {}, -1, success},
        {"If without End", {active("Set Variable", {"X", "1"}), active("If", {"X", "0", "1", "FALSE"}), active("Comment", {"c"})},
         2, "Insufficient END statements"},
        {"extra End", {active("Set Variable", {"X", "1"}), active("End"), active("Comment", {"c"})}, 2, "Too many END statements"},
        {"switched-off If does not count", {off("If", ifSilent), active("Comment", {"c"})}, -1, success},
        {"switched-off End does not count", {active("If", ifSilent), off("End")}, 1, "Insufficient END statements"},
        {"Else and Web Media Block take no part in the structure",
         {active("If", ifSilent), active("Else"), active("Web Media Block", {"", ""}), active("End")}, -1, success},
        {"Label inside an If", {active("If", ifSilent), active("Label", {"L"}), active("End")}, 1,
         "LABEL statements cannot be nested inside loops/conditionals"},
        {"Label below depth 0", {active("End"), active("Label", {"L"}), active("If", ifSilent)}, 1,
         "LABEL statements cannot be nested inside loops/conditionals"},
        {"Label inside a Wizard Loop", {active("Wizard Loop"), active("Label", {"L"}), active("End")}, 1,
         "LABEL statements cannot be nested inside loops/conditionals"},
        {"structure errors come before other errors", {active("Convert Path", {"UNDEFINED", "0"}), active("If", ifSilent)}, 1,
         "Insufficient END statements"},
        {"switched-off Label still defines its name", {off("Label", {"Start"}), active("Label", {"START"})}, 1,
         "LABEL re-defined: START"},
        {"GoTo an undefined label", {active("GoTo Label", {"Nowhere"})}, 0, "LABEL undefined: Nowhere"},
        {"GoTo a later or switched-off label", {active("GoTo Label", {"later"}), active("Label", {"Later"}), off("Label", {"Off"}),
                                                active("GoTo Label", {"off"})}, -1, success},
        {"If on a variable defined later", {active("If", {"LATER", "0", "1", "FALSE"}), active("End"), active("Set Variable", {"LATER", "1"})},
         0, "Variable not defined: LATER"},
        {"If on a variable defined earlier, in any case and as reference",
         {active("Set Variable", {"later", "1"}), active("If", {"$Later$", "0", "$LATER$", "FALSE"}), active("End")}, -1, success},
        {"If without variable", {active("If", {"", "0", "1", "FALSE"}), active("End")}, 0, "Variable required"},
        {"If value as plain text", {active("If", {"SILENT", "0", "$not a reference", "FALSE"}), active("End")}, -1, success},
        {"If value referring to an undefined variable", {active("If", {"SILENT", "0", "$NOPE$", "FALSE"}), active("End")}, 0,
         "Variable not defined: $NOPE$"},
        {"both If operands undefined name the value", {active("If", {"$X$", "0", "$Y$", "FALSE"}), active("End")}, 0,
         "Variable not defined: $Y$"},
        {"Web Media Block empty", {active("Web Media Block", {"", ""})}, -1, success},
        {"Web Media Block of 8 characters", {active("Web Media Block", {"12345678", "http://media"})}, -1, success},
        {"Web Media Block name too long", {active("Web Media Block", {"123456789", "http://media"})}, 0,
         "Web Media Block name must not exceed 8 characters"},
        {"Web Media Block without address", {active("Web Media Block", {"disk1", ""})}, 0, "Web Media Block must have a download URL"},
        {"missing address wins over a long name", {active("Web Media Block", {"123456789", ""})}, 0,
         "Web Media Block must have a download URL"},
        {"Delete Files without mode", {active("Delete Files", {"C:\\a", "*.*", "FALSE", "FALSE"})}, 0,
         "At least one delete mode must be selected"},
        {"Delete Files with mode -1", {active("Delete Files", {"C:\\a", "*.*", "FALSE", "-1"})}, -1, success},
        {"switched-off command is not checked", {off("Delete Files", {"C:\\a", "*.*", "FALSE", "FALSE"})}, -1, success},
        {"Is MSI Setup Installed without variable", {active("Is MSI Setup Installed", {"{code}", ""})}, 0, "Variable required"},
        {"Convert Path on an undefined variable", {active("Convert Path", {"SOMEPATH", "0"})}, 0, "Variable not defined: SOMEPATH"},
        {"Extract Path wants a bare name", {active("Extract Path", {"$TARGETDIR$", "0"})}, 0, "Variable not defined: $TARGETDIR$"},
        {"Extract Path on a defined variable", {active("Get Folder Location", {"folder", "5"}), active("Extract Path", {"FOLDER", "0"})}, -1,
         success},
        {"Display Dialog without name", {active("Display Dialog", {"", "RESULT", "", "", "", ""})}, 0, "Dialog name not specified"},
        {"Display Dialog condition undefined", {active("Display Dialog", {"Welcome", "RESULT", "", "SHOWIT", "", ""})}, 0,
         "Variable not defined: SHOWIT"},
        {"Set Variable inside a Wizard Loop", {active("Wizard Loop"), active("Display Dialog", {"A", "", "", "", "", ""}),
                                               active("Set Variable", {"X", "1"}), active("End")},
         2, wizardLoopContents},
        {"Comment, switched-off and Ignore commands inside a Wizard Loop",
         {active("Wizard Loop"), active("Comment", {"c"}), off("Set Variable", {"X", "1"}), active("Ignore", {"X", "1"}),
          active("Display Dialog", {"A", "", "", "", "", ""}), active("End"), active("Set Variable", {"Y", "2"})},
         -1, success},
        {"switched-off Wizard Loop still checks its contents", {off("Wizard Loop"), active("Set Variable", {"X", "1"}), off("End")}, 1,
         wizardLoopContents},
        {"Wizard Loop contents checked only after the command rules",
         {active("Wizard Loop"), active("Set Variable", {"X", "1"}), active("End"), active("GoTo Label", {"none"})}, 3,
         "LABEL undefined: none"},
    };
    for (const auto& c : cases) {
        // Each failure message names the case that produced it.
        SCOPED_TRACE(c.what);
        const auto compiled = compile(c.commands);
        EXPECT_EQ(compiled->result.position, c.position);
        EXPECT_EQ(compiled->result.message, c.message);
    }
}

// The compiler defines 40 predefined variables, indices 0 to 39 from WINDOWHANDLE to MSIFILE. The
// script's names follow, upper-cased and in order of definition: MYVAR from Set Variable, then
// FIRST and REST from the third and fourth Parse String parameters, 43 in all, each with an empty
// value since nothing ran. The switched-off Get Environment defines nothing, but the switched-off
// Label still registers its name.
TEST(Compiler, LeavesThePredefinedAndScriptVariablesEmptyAndTheLabelNames) {
    const auto compiled = compile({active("Set Variable", {"myVar", "hello"}),
                                   active("Parse String", {"$myVar$", "l", "First", "rest", "1", "FALSE", "FALSE"}),
                                   off("Get Environment", {"PATH", "switchedOff"}), active("Label", {"Start"}),
                                   off("Label", {"Parked"})});
    ASSERT_TRUE(compiled->result.succeeded());
    const auto entries = compiled->variables.entries();
    ASSERT_EQ(entries.size(), 43u);
    EXPECT_EQ(entries.front().name, "WINDOWHANDLE");
    EXPECT_EQ(entries[39].name, "MSIFILE");
    EXPECT_EQ(entries[40].name, "MYVAR");
    EXPECT_EQ(entries[41].name, "FIRST");
    EXPECT_EQ(entries[42].name, "REST");
    for (const auto& entry : entries) EXPECT_EQ(entry.value, "") << entry.name;
    EXPECT_FALSE(compiled->variables.isDefined("SWITCHEDOFF"));
    EXPECT_TRUE(compiled->labels.contains("START"));
    EXPECT_TRUE(compiled->labels.contains("parked"));
}

// A bad parameter index surfaces as a thrown ScriptError, not as a CompileResult carrying a
// message.
TEST(Compiler, ParameterLookupPastTheEndRaises) {
    // The last block is cut short: parameter 3 lies past the end of the parameter list.
    EXPECT_THROW(compile({active("Comment", {"first"}), active("Delete Files", {"C:\\a"})}), script::ScriptError);
}

TEST(Compiler, LineTextNamesTheOneBasedLine) {
    EXPECT_EQ((script::CompileResult{4, "Variable required"}.lineText()), "line 5: Variable required");
    EXPECT_EQ((script::CompileResult{-1, success}.lineText()), success);
}

// Compiling fails at the If, index 1, because UNDEFINED is never set. Nothing runs, so X keeps the
// empty value the compiler gave it. Even with silent off, no message box appears and the
// releaseDialogs hook is never called.
TEST(CompileFailure, RunsNothingAndShowsNothingEvenWhenNotSilent) {
    testsupport::Sandbox sandbox;
    MessageBoxRecorder recorder;
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"X", "ran"});
    script.add("If", {"UNDEFINED", "0", "1", "FALSE"});
    script.add("End");
    testsupport::ScriptBuilder::Options options;
    options.silent = false;
    bool released = false;
    options.hooks.releaseDialogs = [&released] { released = true; };

    const auto run = script.run(sandbox, options);
    EXPECT_EQ(run.result.outcome, script::RunOutcome::CompileFailed);
    EXPECT_EQ(run.result.commandPosition, 1);
    EXPECT_EQ(run.result.message, "Variable not defined: UNDEFINED");
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_FALSE(released);
    EXPECT_EQ(run.variables.get("X"), "");  // defined by the compiler only
}

}  // namespace
