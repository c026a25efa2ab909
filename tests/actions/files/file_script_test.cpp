/*
 * Runs file, registry and installer query actions inside whole scripts in a sandbox. One script
 * loops over a text file line by line and writes the lines into another file. Another stores the
 * results of several queries in variables. The last checks that a parameter that is no number
 * stops the run at that command with the error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "tests/installer/product_fixture.h"
#include "tests/support/pe_image.h"
#include "tests/support/script_builder.h"

namespace {

using testsupport::ScriptBuilder;

TEST(FileActionScripts, ReadLoopCopiesAFileInReverseOrder) {
    testsupport::Sandbox sandbox;
    // Mixed CRLF and LF endings and a last line without one; all three lines are still read.
    sandbox.writeFile(sandbox.root() + "/data/in.txt", "one\r\ntwo\nthree");
    ScriptBuilder script;
    script.add("Set Variable", {"SEEN", ""});
    script.add("Set Variable", {"AT_END", "FALSE"});
    script.add("Label", {"NEXT"});
    // Each read stores the next line in LINE and sets AT_END once the last line has been read,
    // which ends the loop below.
    script.add("Read from Text File", {"C:\\data\\in.txt", "LINE", "AT_END"});
    script.add("Set Variable", {"SEEN", "$SEEN$[$LINE$]"});
    // With TRUE each new line goes before the ones written earlier, which is why out.txt ends up
    // reversed, each line ending in CRLF.
    script.add("Write to Text File", {"C:\\data\\out.txt", "$LINE$", "TRUE"});
    // Jumps back to NEXT while AT_END is still FALSE.
    script.add("If", {"AT_END", "0", "FALSE", "FALSE"});
    script.add("GoTo Label", {"NEXT"});
    script.add("End");
    // The loop ended at the end of the file, so the next read starts at its first line again.
    script.add("Read from Text File", {"C:\\DATA\\IN.TXT", "AGAIN", ""});
    const auto run = script.run(sandbox);

    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("SEEN"), "[one][two][three]");
    EXPECT_EQ(run.variables.get("AGAIN"), "one");
    EXPECT_EQ(platform::readFile("C:\\data\\out.txt"), "three\r\ntwo\r\none\r\n");
}

TEST(FileActionScripts, QueriesStoreTheirResults) {
    testsupport::Sandbox sandbox;
    sandbox.writeFile(sandbox.root() + "/app/app.exe", pe_image::build({5, 1, 2600, 2180}));
    sandbox.writeFile(sandbox.root() + "/app/app.ini", "[Product]\r\nEdition = \"Home\"\r\n");
    ScriptBuilder script;
    script.add("Set Variable", {"APP", "C:\\app\\"});
    // The result parameter is written as $V$, yet the version lands in V.
    script.add("Get File Version", {"$APP$app.exe", "$V$"});
    // Compared with 5.1, the file's 5.1.2600.2180 gives TRUE.
    script.add("Check File Version", {"NEWER", "$APP$app.exe", "FALSE", "", "5.1"});
    // The wildcard pattern matches app.exe.
    script.add("Does File/Folder Exist", {"EXE", "$APP$*.exe", "TRUE"});
    script.add("Does File/Folder Exist", {"FOLDER", "$APP$", "FALSE"});
    // Section and key match without regard to case, and the spaces and quotes around the value are
    // dropped.
    script.add("Get INI File Settings", {"EDITION", "$APP$app.ini", "product", "edition"});
    // A missing registry key leaves an empty result.
    script.add("Read Registry", {"MISSING", "2", "SOFTWARE\\No Such Key", ""});
    // The fixture's product is not installed in this sandbox.
    script.add("Is MSI Setup Installed", {ProductFixture::productCode, "INSTALLED"});
    const auto run = script.run(sandbox);

    ASSERT_EQ(run.result.outcome, script::RunOutcome::Completed) << run.result.message;
    EXPECT_EQ(run.variables.get("V"), "5.1.2600.2180");
    EXPECT_EQ(run.variables.get("NEWER"), "TRUE");
    EXPECT_EQ(run.variables.get("EXE"), "TRUE");
    EXPECT_EQ(run.variables.get("FOLDER"), "TRUE");
    EXPECT_EQ(run.variables.get("EDITION"), "Home");
    EXPECT_EQ(run.variables.get("MISSING"), "");
    EXPECT_EQ(run.variables.get("INSTALLED"), "FALSE");
}

TEST(FileActionScripts, BadNumbersEndTheRunWithTheRuntimeError) {
    struct Case {
        const char* action;
        std::vector<std::string> parameters;
        const char* message;
    };
    const Case cases[] = {
        {"Read Registry", {"VALUE", "HKLM", "SOFTWARE", ""}, "'HKLM' is not a valid integer value"},
        {"Check File Version", {"NEWER", "C:\\app.exe", "FALSE", "", "5.x.1"}, "'x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        testsupport::Sandbox sandbox;
        ScriptBuilder script;
        script.add("Comment", {"first"});
        script.add(c.action, c.parameters);
        script.add("Set Variable", {"AFTER", "reached"});
        const auto run = script.run(sandbox);
        EXPECT_EQ(run.result.outcome, script::RunOutcome::RuntimeError) << c.action;
        EXPECT_EQ(run.result.commandPosition, 2) << c.action;
        EXPECT_EQ(run.result.message, c.message) << c.action;
        // The run stops at the failing command, so AFTER is never set.
        EXPECT_FALSE(run.variables.isDefined("AFTER")) << c.action;
    }
}

}  // namespace
