// kelplug: the exports of the delivered libraries called from the command line.
#include <gtest/gtest.h>

#include "tests/e2e/setup_package.h"
#include "tests/support/sandbox.h"

namespace {

using e2e::ProgramRun;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class KelplugTest : public ::testing::Test {
protected:
    ProgramRun kelplug(const std::vector<std::string>& arguments) const {
        return e2e::runProgram(e2e::toolPath("kelplug"), arguments);
    }

    testsupport::Sandbox sandbox;
};

TEST_F(KelplugTest, RunPrintsTheReturnedVariablesAndReportsProgress) {
    const ProgramRun run =
        kelplug({"--silent", EVAL_RUNNER_LIBRARY, "run", "A,x,RES,old", R"($A$="x"^|^res)"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "A,\"x\",RES,\"TRUE\"\n");
    EXPECT_EQ(run.errors, "kelplug: progress 0 Eval\nkelplug: progress 100 Eval\n");

    const ProgramRun cancelled =
        kelplug({"--silent", EVAL_RUNNER_LIBRARY, "run", "--cancel", "A,x,RES,old", R"($A$="x"^|^res)"});
    EXPECT_EQ(cancelled.output, "A,x,RES,old\n");

    const ProgramRun broken = kelplug({"--silent", EVAL_RUNNER_LIBRARY, "run", "A,x", R"($A$=="x"^|^R)"});
    EXPECT_EQ(broken.output, "A,\"x\",R,\"ERROR\"\n");
    EXPECT_TRUE(contains(broken.errors, "Eval: Invalid syntax: \"x\"==\"x\"\n")) << broken.errors;
}

TEST_F(KelplugTest, DesignTimeExports) {
    const ProgramRun text = kelplug({"--silent", EVAL_DESIGNER_LIBRARY, "text", R"($A$="x"^|^RES)"});
    EXPECT_EQ(text.output, "RES = $A$=\"x\"\n");
    const ProgramRun editFileText =
        kelplug({"--silent", EDITFILE_DESIGNER_LIBRARY, "text", "C:\\a.ini^|^x^|^y^|^R^|^1"});
    EXPECT_EQ(editFileText.output, "C:\\a.ini, Replace \"x\" with \"y\" (Result in R)\n");

    const ProgramRun about = kelplug({"--silent", EDITFILE_DESIGNER_LIBRARY, "about"});
    EXPECT_EQ(about.output, "1\n");
    EXPECT_TRUE(contains(about.errors, "About EditText Plug-In: EditFile Plug-In")) << about.errors;

    EXPECT_EQ(kelplug({"--silent", EVAL_DESIGNER_LIBRARY, "build"}).output, "FALSE\n");
}

TEST_F(KelplugTest, FailuresAreReportedWithTheirReason) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--silent", EVAL_DESIGNER_LIBRARY, "run", "A,x", "p"}, 1, "has no export RunTimeExecute"},
        {{"--silent", EVAL_RUNNER_LIBRARY, "text", "p"}, 1, "has no export DesignTimeText"},
        {{"--silent", "no-such-library.dll", "about"}, 1, "no-such-library.dll"},
        {{"--silent", TEST_RUNNER_LIBRARY, "run", "A,x", "minus-one"}, 3, ""},
        {{"--silent", TEST_RUNNER_LIBRARY, "run", "A,x", "throw-first"}, 1, "first call failed"},
        {{"--silent", EVAL_DESIGNER_LIBRARY, "edit", "p"}, 1, "needs a display"},
        {{"--silent", EVAL_DESIGNER_LIBRARY, "paint"}, 2, "Usage: kelplug"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = kelplug(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[2] << ": " << run.errors;
        EXPECT_TRUE(contains(run.errors, c.message)) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

}  // namespace
