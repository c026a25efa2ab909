/*
 * Runs scripts end to end in a per-test Sandbox and checks the executor's control flow: If, Else
 * If, Else and End branching, passing over whole nested blocks, switched-off commands, the
 * comparison rules of If, value references, and GoTo Label jumps. Most tests record which commands
 * ran with marker Set Variable commands and collect them with ranMarkers. The GoTo tests instead
 * build a TRACE string one letter per executed step. The comparison table shows operator code 0 as
 * equals, 1 as contains and 2 as greater than.
 */
#include <gtest/gtest.h>

#include "tests/support/script_builder.h"

namespace {

using testsupport::ScriptBuilder;

// "Set Variable" of a marker: the variable is defined by the run only when this command ran.
void mark(ScriptBuilder& script, const std::string& name) { script.add("Set Variable", {name, "ran"}); }

// Markers come back in the order of the markers argument, not the order they ran, so expected
// vectors follow the argument's order.
std::vector<std::string> ranMarkers(const script::VariableStore& variables, const std::vector<std::string>& markers) {
    std::vector<std::string> ran;
    for (const auto& marker : markers)
        if (variables.isDefined(marker)) ran.push_back(marker);
    return ran;
}

class ControlFlow : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox;
};

// With A = 1, the first If compares 1 = 2 and passes over X1. The second If is true, so X2 runs.
// The Else If is also true but is passed over because a branch has already run, and so is the
// Else. X5 after the End runs.
TEST_F(ControlFlow, FalseIfPassesOverItsBranchAndALaterElseIfAfterATrueBranch) {
    ScriptBuilder script;
    script.add("Set Variable", {"A", "1"});
    script.add("If", {"A", "0", "2", "FALSE"});
    mark(script, "X1");
    script.add("End");
    script.add("If", {"A", "0", "1", "FALSE"});
    mark(script, "X2");
    script.add("Else If", {"A", "0", "1", "FALSE"});
    mark(script, "X3");
    script.add("Else");
    mark(script, "X4");
    script.add("End");
    mark(script, "X5");

    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(ranMarkers(run.variables, {"X1", "X2", "X3", "X4", "X5"}), (std::vector<std::string>{"X2", "X5"}));
}

// The outer If is false, so its nested If/Else/End, Wizard Loop and Y3 are passed over whole, and
// the dialog handler never fires. The Else If 1 = 3 fails. The Else If 1 > 0 holds, and its inner
// If, 1 = 1 negated, is false, so Y6 runs. The outer Else is then passed over, and Y8 runs.
TEST_F(ControlFlow, NestedBlocksInsideAFalseBranchArePassedOverWhole) {
    ScriptBuilder script;
    script.add("Set Variable", {"A", "1"});
    script.add("If", {"A", "0", "2", "FALSE"});
    script.add("If", {"A", "0", "1", "FALSE"});
    mark(script, "Y1");
    script.add("Else");
    mark(script, "Y2");
    script.add("End");
    script.add("Wizard Loop");
    script.add("Display Dialog", {"Hidden", "", "", "", "", ""});
    script.add("End");
    mark(script, "Y3");
    script.add("Else If", {"A", "0", "3", "FALSE"});
    mark(script, "Y4");
    script.add("Else If", {"A", "2", "0", "FALSE"});
    script.add("If", {"A", "0", "1", "TRUE"});
    mark(script, "Y5");
    script.add("Else");
    mark(script, "Y6");
    script.add("End");
    script.add("Else");
    mark(script, "Y7");
    script.add("End");
    mark(script, "Y8");

    int dialogs = 0;
    ScriptBuilder::Options options;
    // This handler counts Display Dialog executions, so a dialog run inside a skipped block would
    // show up as a nonzero count.
    options.extraHandlers = {{"Display Dialog", [&dialogs](script::ActionContext&) { ++dialogs; }}};
    const auto run = script.run(sandbox, options);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(ranMarkers(run.variables, {"Y1", "Y2", "Y3", "Y4", "Y5", "Y6", "Y7", "Y8"}),
              (std::vector<std::string>{"Y6", "Y8"}));
    EXPECT_EQ(dialogs, 0);
}

// A switched-off If opens no block and a switched-off End closes none. Z1 therefore sits in the
// false outer branch and the Else belongs to the outer If, so Z2 runs. In the second If, which is
// true, Z3 runs. Ignore with If-like parameters opens no block, and the Else passes over Z4.
TEST_F(ControlFlow, SwitchedOffIfAndEndDoNotChangeTheBlockStructure) {
    ScriptBuilder script;
    script.add("Set Variable", {"A", "1"});
    script.add("If", {"A", "0", "2", "FALSE"});
    script.addSwitchedOff("If", {"A", "0", "1", "FALSE"});
    mark(script, "Z1");
    script.addSwitchedOff("End");
    script.add("Else");
    mark(script, "Z2");
    script.add("End");
    script.add("If", {"A", "0", "1", "FALSE"});
    script.addSwitchedOff("End");
    mark(script, "Z3");
    script.add("Ignore", {"A", "0", "1", "FALSE"});
    script.add("Else");
    mark(script, "Z4");
    script.add("End");
    mark(script, "Z5");

    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(ranMarkers(run.variables, {"Z1", "Z2", "Z3", "Z4", "Z5"}), (std::vector<std::string>{"Z2", "Z3", "Z5"}));
}

// Both operands must parse as signed 32-bit integers to compare as numbers; otherwise the bytes
// are compared as text. On numbers, "contains" means equal. "-1" and "true" in any case negate the
// result. Unknown operator 3 is false, so its negation is true.
TEST_F(ControlFlow, ComparesAsNumbersOnlyWhenBothOperandsAre32BitIntegers) {
    struct Case {
        std::string left, operatorCode, right, negate;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"10", "2", "9", "FALSE", true},             // numbers
        {"10", "2", "9a", "FALSE", false},           // texts: "1" sorts before "9"
        {"123", "1", "2", "FALSE", false},           // numbers: "contains" means equal
        {"abc", "1", "b", "FALSE", true},            // texts: contains
        {"007", "0", "7", "FALSE", true},            // numbers
        {"-5", "2", "-6", "FALSE", true},            // signed numbers
        {"2147483648", "2", "3", "FALSE", false},    // beyond 32 bits: texts
        {"abc", "0", "ABC", "FALSE", false},         // text equality is case-sensitive
        {"b", "2", "B", "FALSE", true},              // byte order
        {"\xE9t\xE9", "2", "zz", "FALSE", true},     // bytes above 127 sort last
        {"1 ", "0", "1", "FALSE", false},            // a blank makes it a text
        {"5", "3", "5", "FALSE", false},             // unknown operator
        {"5", "3", "5", "-1", true},                 // negated
        {"5", "0", "5", "true", false},              // negated, any letter case
        {"", "0", "", "FALSE", true},                // empty texts are equal
    };
    ScriptBuilder script;
    // Each case gets its own L<i> and R<i> variables. The If reads the left operand through the
    // reference $L<i>$ and stores TRUE or FALSE in R<i>.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string left = "L" + std::to_string(i), result = "R" + std::to_string(i);
        script.add("Set Variable", {left, cases[i].left});
        script.add("If", {"$" + left + "$", cases[i].operatorCode, cases[i].right, cases[i].negate});
        script.add("Set Variable", {result, "TRUE"});
        script.add("Else");
        script.add("Set Variable", {result, "FALSE"});
        script.add("End");
    }
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(run.variables.get("R" + std::to_string(i)), cases[i].expected ? "TRUE" : "FALSE")
            << "'" << cases[i].left << "' " << cases[i].operatorCode << " '" << cases[i].right << "' negate "
            << cases[i].negate;
}

// The If's first parameter is a bare variable name whose value is read. The third is literal text
// unless it is a complete $NAME$ reference. COUNT 10 > LIMIT 9 compares as numbers, and "$COUNT",
// which lacks its closing $, is compared as the text itself against "10".
TEST_F(ControlFlow, ValueReferenceReadsTheStoredValueAndPlainValuesAreLiteral) {
    ScriptBuilder script;
    script.add("Set Variable", {"LIMIT", "9"});
    script.add("Set Variable", {"COUNT", "10"});
    script.add("Set Variable", {"TEXT", "$LIMIT$"});
    script.add("If", {"COUNT", "2", "$LIMIT$", "FALSE"});
    mark(script, "GREATER");
    script.add("End");
    script.add("If", {"TEXT", "0", "$LIMIT$", "FALSE"});  // TEXT holds "9" after substitution
    mark(script, "EQUAL");
    script.add("End");
    script.add("If", {"TEXT", "0", "9", "FALSE"});
    mark(script, "LITERAL");
    script.add("End");
    script.add("If", {"COUNT", "0", "$COUNT", "FALSE"});  // not a reference: literal text
    mark(script, "NOT_A_REFERENCE");
    script.add("End");
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(ranMarkers(run.variables, {"GREATER", "EQUAL", "LITERAL", "NOT_A_REFERENCE"}),
              (std::vector<std::string>{"GREATER", "EQUAL", "LITERAL"}));
}

// The first two passes append x to S, run the negated contains test as true, append a, and jump
// from the Else back to Top. On the third pass S is "xxx", so the negated test is false and the
// whole nested block is passed over. The equality If then appends b and the last line appends d,
// giving "aabd". Blocks left open by the jump must not disturb the matching of later End
// statements.
TEST_F(ControlFlow, GoToLabelOutOfAnIfRestartsWithACleanBlockState) {
    ScriptBuilder script;
    script.add("Set Variable", {"S", ""});
    script.add("Set Variable", {"TRACE", ""});
    script.add("Label", {"Top"});
    script.add("Set Variable", {"S", "$S$x"});
    script.add("If", {"S", "1", "xxx", "TRUE"});  // S does not yet contain "xxx"
    script.add("Set Variable", {"TRACE", "$TRACE$a"});
    script.add("If", {"S", "0", "never", "FALSE"});
    script.add("Else");
    script.add("GoTo Label", {"top"});  // leaves two open Ifs behind
    script.add("End");
    script.add("End");
    script.add("If", {"S", "0", "xxx", "FALSE"});
    script.add("Set Variable", {"TRACE", "$TRACE$b"});
    script.add("Else");
    script.add("Set Variable", {"TRACE", "$TRACE$c"});
    script.add("End");
    script.add("Set Variable", {"TRACE", "$TRACE$d"});

    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("S"), "xxx");
    EXPECT_EQ(run.variables.get("TRACE"), "aabd");
}

// Labels match in any case and may contain spaces. The jumps run middle (m), then Start (s), then
// the final label, so TRACE ends as "ms" and the run completes past the last Label.
TEST_F(ControlFlow, GoToLabelLoopsForwardAndBack) {
    ScriptBuilder script;
    script.add("Set Variable", {"TRACE", ""});
    script.add("GoTo Label", {"middle"});
    script.add("Label", {"Start"});
    script.add("Set Variable", {"TRACE", "$TRACE$s"});
    script.add("GoTo Label", {"End Of Script"});
    script.add("Label", {"Middle"});
    script.add("Set Variable", {"TRACE", "$TRACE$m"});
    script.add("GoTo Label", {"START"});
    script.add("Label", {"end of script"});
    const auto run = script.run(sandbox);
    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("TRACE"), "ms");
}

}  // namespace
