/*
 * Tests ComponentModel directly. A fresh model holds one selected predefined component, define
 * appends components by case-insensitive name, and states can be set by name, by index, by a list
 * of indexes, or by check marks that also cover the components below a path. Selection files list
 * the names, a "$" line, their states, a second "$" line, then TARGETDIR, ALLUSERS, STARTMENU and
 * an optional data folder. Loading for maintenance rebuilds the list and sets a size baseline,
 * while merging only updates components already defined. Sizes come from the list passed to reset,
 * and free and remaining space depend on TARGETDIR.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "script/actions/components/component_model.h"
#include "script/actions/components/size_format.h"
#include "script/executor/script_error.h"
#include "script/executor/variable_store.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace {

using script::ComponentModel;

// Collects each component's state text in model order, predefined component first.
std::vector<std::string> stateList(const ComponentModel& model) {
    std::vector<std::string> states;
    for (std::size_t i = 0; i < model.count(); ++i) states.push_back(model.state(i));
    return states;
}

// A model after the start of a run, with the three variables a selection file carries.
struct ModelTest : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"TARGETDIR", "ALLUSERS", "STARTMENU"}) variables.define(name, "");
    }
    testsupport::Sandbox sandbox;
    script::VariableStore variables;
    ComponentModel model;
};

TEST_F(ModelTest, ResetDefinesOnlyThePredefinedComponentSelected) {
    // The first reset and define leave a component that the second reset must drop.
    model.reset({});
    model.define("Docs", "d", false);
    model.reset({});
    ASSERT_EQ(model.count(), 1u);
    EXPECT_EQ(model.name(0), "ZOLT-PREDEF-COMPONENT");
    EXPECT_EQ(model.state(0), "TRUE");
    EXPECT_EQ(model.description("zolt-predef-component"), "");
}

TEST_F(ModelTest, DefineAppendsOnceAndLaterOnlyReplacesTheDescription) {
    model.reset({});
    model.define("Program", "Main files", true);
    model.define("Help", "Manuals", false);
    // Same name in other case: only the description changes, and the state stays TRUE.
    model.define("PROGRAM", "Main program files", false);
    EXPECT_EQ(model.count(), 3u);
    // Predefined component, Program and Help, in the order defined.
    EXPECT_EQ(stateList(model), (std::vector<std::string>{"TRUE", "TRUE", "FALSE"}));
    EXPECT_EQ(model.description("program"), "Main program files");
    EXPECT_EQ(model.description("Help"), "Manuals");
    EXPECT_EQ(model.description("Unknown"), "");
}

TEST_F(ModelTest, DefineAfterMaintenanceLoadKeepsTheLoadedStateAndPadsDescriptions) {
    sandbox.writeFile(sandbox.root() + "/cache/app.dat",
                      "Help\r\nProgram\r\nTools\r\n$\r\nTRUE\r\nTRUE\r\nFALSE\r\n$\r\nC:\\App\\\r\n1\r\nApp\r\nC:\\DATA\\\r\n");
    model.reset({});
    model.loadMaintenanceSelection("C:\\cache\\app.dat", variables);
    // Program was loaded as TRUE, so this define with false keeps TRUE and only gives it a
    // description.
    model.define("Program", "Main files", false);
    // Extras was not in the file, so it is appended with its own FALSE state.
    model.define("Extras", "New in this version", false);

    // Order: predefined component, the three loaded names, then Extras.
    EXPECT_EQ(stateList(model), (std::vector<std::string>{"TRUE", "TRUE", "TRUE", "FALSE", "FALSE"}));
    EXPECT_TRUE(model.isSelected("program"));
    EXPECT_EQ(model.description("Program"), "Main files");
    EXPECT_EQ(model.description("Help"), "");  // loaded, never defined
    EXPECT_EQ(model.description("Extras"), "New in this version");
    EXPECT_EQ(model.name(4), "Extras");
    // The values follow the second "$"; the data-folder line after them is not a value.
    EXPECT_EQ(variables.get("TARGETDIR"), "C:\\App\\");
    EXPECT_EQ(variables.get("ALLUSERS"), "1");
    EXPECT_EQ(variables.get("STARTMENU"), "App");
}

TEST_F(ModelTest, MaintenanceLoadKeepsOnlyNamesWithStatesAndIgnoresAMissingFile) {
    // Three names but only two states, LF endings, and no second $ line.
    sandbox.writeFile(sandbox.root() + "/short.dat", "A\nB\nC\n$\nTRUE\nfalse\n");
    variables.set("TARGETDIR", "C:\\Keep\\");
    model.reset({});
    // A missing file leaves only the predefined component.
    model.loadMaintenanceSelection("C:\\missing.dat", variables);
    EXPECT_EQ(model.count(), 1u);
    model.loadMaintenanceSelection("C:\\short.dat", variables);
    ASSERT_EQ(model.count(), 3u);
    EXPECT_EQ(model.name(2), "B");
    EXPECT_EQ(model.state(2), "false");  // appended as written
    // C had no state line, so it was not added.
    EXPECT_FALSE(model.find("C"));
    EXPECT_EQ(variables.get("TARGETDIR"), "C:\\Keep\\");  // no second "$": no values
}

TEST_F(ModelTest, StatesByNameAndByIndex) {
    model.reset({});
    model.define("A", "", true);
    model.define("B", "", false);
    // Names match without regard to case; an unknown name adds nothing, as the count of 3 below
    // shows.
    model.setState("b", true);
    model.setState("Missing", true);
    EXPECT_TRUE(model.isSelected("B"));
    EXPECT_FALSE(model.isSelected("Missing"));
    EXPECT_EQ(model.count(), 3u);

    model.setStateAt(1, false);
    model.setStateAt(99, false);  // a stale index changes nothing
    EXPECT_EQ(stateList(model), (std::vector<std::string>{"TRUE", "FALSE", "TRUE"}));
}

TEST_F(ModelTest, EntireFeatureSetsEveryIndexGiven) {
    // The feature tree of Tools\Editor and Tools\Viewer has a node "Tools" without a component;
    // its entire-feature choice hands over the indexes of the nodes below it.
    model.reset({});
    model.define("Program", "", true);
    model.define("Tools\\Editor", "", true);
    model.define("Tools\\Viewer", "", true);
    // Index 0 is the predefined component, so 2 and 3 are the two Tools entries; 42 is past the
    // end and ignored.
    model.setStatesAt({2, 3, 42}, false);
    EXPECT_EQ(stateList(model), (std::vector<std::string>{"TRUE", "TRUE", "FALSE", "FALSE"}));
    model.setStatesAt({2, 3}, true);
    EXPECT_TRUE(model.isSelected("tools\\viewer"));
}

TEST_F(ModelTest, CheckMarksSetTheItemAndEverythingBelowIt) {
    model.reset({});
    model.define("A", "", false);
    model.define("A\\B", "", false);
    model.define("A\\B\\C", "", true);
    model.define("AB", "", true);  // another feature that merely starts with the same letter
    model.define("C", "", true);
    // Trace: a marks A, A\B and A\B\C TRUE; AB becomes TRUE; C becomes FALSE. After the predefined
    // TRUE, this gives the list below.
    model.applyCheckMarks({{"a", true}, {"AB", true}, {"C", false}});
    EXPECT_EQ(stateList(model), (std::vector<std::string>{"TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "FALSE"}));

    // A mark covers only names below its path followed by a backslash, so unchecking AB leaves A\B
    // alone.
    model.applyCheckMarks({{"AB", false}, {"A", true}, {"C", false}});
    EXPECT_FALSE(model.isSelected("AB"));
    EXPECT_TRUE(model.isSelected("A\\B"));
}

TEST_F(ModelTest, SizesComeFromTheFirstPairOfTheSizeList) {
    // Pairs of name and size. For a name listed twice in any case, the first pair counts, so
    // Program is 2000, not 99999, and the trailing Tools has no size line.
    model.reset({"ZOLT-PREDEF-COMPONENT", "1000", "program", "2000", "Help", "300", "PROGRAM", "99999", "Tools"});
    model.define("Program", "", true);
    model.define("Help", "", false);
    model.define("Tools", "", true);  // its pair has no size line
    model.define("Unsized", "", true);
    EXPECT_EQ(model.componentSize("Program"), 2000);
    EXPECT_EQ(model.componentSize("help"), 300);
    EXPECT_EQ(model.componentSize("Tools"), 0);
    EXPECT_EQ(model.componentSize("Unsized"), 0);
    EXPECT_EQ(model.componentSize("Not a component"), 0);
    // Only selected components count: 1000 for the predefined component plus 2000 for Program.
    // Help is off and the others are 0.
    EXPECT_EQ(model.requiredSpace(), 3000);
    model.setState("Help", true);
    EXPECT_EQ(model.requiredSpace(), 3300);
}

TEST_F(ModelTest, SizesOf2GiBAndMoreAreRead) {
    // 2147483648 needs more than 32 bits, the Data size is the largest 64-bit signed value, and
    // the Beyond size is one past it.
    model.reset({"ZOLT-PREDEF-COMPONENT", "2147483648", "Data", "9223372036854775807", "Beyond", "9223372036854775808"});
    model.define("Data", "", false);
    model.define("Beyond", "", false);
    EXPECT_EQ(model.componentSize("ZOLT-PREDEF-COMPONENT"), 2147483648);
    EXPECT_EQ(model.componentSize("Data"), 9223372036854775807);
    // Only the predefined component is selected, so Beyond's unreadable size is not read here.
    EXPECT_EQ(model.requiredSpace(), 2147483648);
    EXPECT_THROW(model.componentSize("Beyond"), script::ScriptError);

    // Two of the largest sizes: the sum stops at the largest number instead of overflowing.
    model.setState("Data", true);
    EXPECT_EQ(model.requiredSpace(), 9223372036854775807);
}

TEST_F(ModelTest, ASizeThatIsNoNumberIsARuntimeErrorNamingComponentAndText) {
    model.reset({"Program", "12kb", "Help", "300"});
    model.define("Program", "", false);
    model.define("Help", "", true);
    EXPECT_EQ(model.componentSize("Help"), 300);
    EXPECT_EQ(model.requiredSpace(), 300);  // the bad size is not needed while Program is off
    model.setState("Program", true);
    try {
        model.requiredSpace();
        ADD_FAILURE() << "no error";
    } catch (const script::ScriptError& error) {
        EXPECT_STREQ(error.what(), "The size of component \"Program\" in the setup database is not a number: \"12kb\"");
    }
    // componentSize reads the size text whether or not the component is selected, and finds the
    // name in any case.
    EXPECT_THROW(model.componentSize("program"), script::ScriptError);
}

TEST_F(ModelTest, RequiredSpaceAfterMaintenanceLoadCountsOnlyChanges) {
    sandbox.writeFile(sandbox.root() + "/app.dat", "Program\r\nHelp\r\n$\r\nTRUE\r\nFALSE\r\n$\r\nC:\\App\\\r\n1\r\nApp\r\n");
    model.reset({"ZOLT-PREDEF-COMPONENT", "500000", "Program", "2000000", "Help", "300"});
    model.loadMaintenanceSelection("C:\\app.dat", variables);
    model.define("Program", "", true);
    model.define("Help", "", false);
    // The baseline is what was selected at load: 500000 for the predefined component plus 2000000
    // for Program.
    EXPECT_EQ(model.installedSizeBaseline(), 2500000);
    // Required space is the selected total minus the baseline, so an unchanged selection needs 0.
    EXPECT_EQ(model.requiredSpace(), 0);

    model.setState("Program", false);
    // Program off: 500000 - 2500000 = -2000000. formatSize keeps the negative size in bytes.
    EXPECT_EQ(model.requiredSpace(), -2000000);
    EXPECT_EQ(script::formatSize(model.requiredSpace()), "-2,000,000 bytes");
    model.setState("Help", true);
    // Help on adds 300: -2000000 + 300 = -1999700.
    EXPECT_EQ(model.requiredSpace(), -1999700);

    model.reset({});
    // Reset drops the baseline.
    EXPECT_EQ(model.installedSizeBaseline(), 0);
}

TEST_F(ModelTest, FreeSpaceOfTheTargetDrive) {
    variables.define("SERVER", "\\\\files\\share");
    const auto freeFor = [&](const std::string& target) {
        variables.set("TARGETDIR", target);
        return model.freeSpace(variables);
    };
    model.reset({});
    // An empty TARGETDIR gives -1, an unknown free space.
    EXPECT_EQ(freeFor(""), -1);
    // Both network shares report 1048576 bytes in the sandbox; the second path names a share only
    // after substitution.
    EXPECT_EQ(freeFor("\\\\server\\apps\\App\\"), 1048576);
    EXPECT_EQ(freeFor("$SERVER$\\App\\"), 1048576);
    EXPECT_EQ(script::formatSize(freeFor("\\\\server\\apps\\")), "1,024 KB");
    // Q: and a path with neither drive nor share both give -1.
    EXPECT_EQ(freeFor("Q:\\App\\"), -1);
    EXPECT_EQ(freeFor("App\\"), -1);
    // A folder that does not exist yet is still measured, and a lower-case drive letter is
    // accepted.
    EXPECT_GT(freeFor("C:\\Not\\Created\\Yet\\"), 0);
    EXPECT_GT(freeFor("c:\\App\\"), 0);
}

// A folder on another file system than the root of its drive (here a tmpfs at Z:\dev\shm) reports
// that file system's free space.
TEST_F(ModelTest, FreeSpaceIsMeasuredWhereTheTargetFolderWillBe) {
    struct stat root {}, shm {};
    // /dev/shm must be on a different device than /, or the two measurements could not be told
    // apart.
    if (::stat("/", &root) != 0 || ::stat("/dev/shm", &shm) != 0 || root.st_dev == shm.st_dev)
        GTEST_SKIP() << "/dev/shm is not a file system of its own here";
    model.reset({});
    variables.set("TARGETDIR", "Z:\\dev\\shm\\Not\\Created\\");
    const auto measured = static_cast<double>(model.freeSpace(variables));
    // Compared with the tmpfs's own free space, within 16 MiB, since free space can change between
    // the two reads.
    EXPECT_NEAR(measured, static_cast<double>(platform::freeSpace("Z:\\dev\\shm\\")), 16.0 * 1024 * 1024);
}

TEST_F(ModelTest, RemainingSpaceIsFreeMinusRequired) {
    model.reset({"ZOLT-PREDEF-COMPONENT", "4096"});
    variables.set("TARGETDIR", "\\\\server\\apps\\");
    // 1048576 free on the share minus 4096 for the predefined component.
    EXPECT_EQ(model.remainingSpace(variables), 1048576 - 4096);
    variables.set("TARGETDIR", "");
    // An unknown free space of -1 is still reduced by the required 4096.
    EXPECT_EQ(model.remainingSpace(variables), -1 - 4096);
}

TEST_F(ModelTest, SaveWritesTheFileFormatExactly) {
    model.reset({});
    model.define("Program", "Main files", true);
    model.define("Tools\\Editor", "", false);
    variables.define("APPS", "C:\\Apps\\");
    variables.set("TARGETDIR", "$APPS$Acme\\");
    variables.set("ALLUSERS", "1");
    variables.set("STARTMENU", "Acme");

    // false writes no data-folder line. TARGETDIR is written as stored, with $APPS$ not
    // substituted.
    model.saveSelections("C:\\sel.dat", false, "", variables);
    // Predefined component first, CRLF after every line, and the values in the order TARGETDIR,
    // ALLUSERS, STARTMENU.
    const std::string expected =
        "ZOLT-PREDEF-COMPONENT\r\nProgram\r\nTools\\Editor\r\n$\r\nTRUE\r\nTRUE\r\nFALSE\r\n$\r\n"
        "$APPS$Acme\\\r\n1\r\nAcme\r\n";
    EXPECT_EQ(testsupport::readNativeFile(sandbox.root() + "/sel.dat"), expected);

    // true appends the given data folder as one more line.
    model.saveSelections("C:\\sel.dat", true, "C:\\Setup\\Data\\", variables);
    EXPECT_EQ(testsupport::readNativeFile(sandbox.root() + "/sel.dat"), expected + "C:\\Setup\\Data\\\r\n");
}

TEST_F(ModelTest, ValuesWithLineBreaksStayOnOneLine) {
    model.reset({});
    variables.set("STARTMENU", "Acme\r\nTools\nMore");
    model.saveSelections("C:\\sel.dat", false, "", variables);
    // CRLF and a lone LF each become $NEWLINE$; the empty TARGETDIR and ALLUSERS give empty lines.
    EXPECT_EQ(testsupport::readNativeFile(sandbox.root() + "/sel.dat"),
              "ZOLT-PREDEF-COMPONENT\r\n$\r\nTRUE\r\n$\r\n\r\n\r\nAcme$NEWLINE$Tools$NEWLINE$More\r\n");
}

TEST_F(ModelTest, SaveToAnUnwritablePlaceFailsWithTheFileName) {
    model.reset({});
    // A file where a folder of the path should be makes the save fail.
    sandbox.writeFile(sandbox.root() + "/blocker", "a file, not a folder");
    try {
        model.saveSelections("C:\\blocker\\sel.dat", false, "", variables);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        // The error text must name the file as it was given.
        EXPECT_NE(std::string(error.what()).find("C:\\blocker\\sel.dat"), std::string::npos) << error.what();
    }
}

TEST_F(ModelTest, SaveThenMergeRestoresStatesAndValues) {
    model.reset({});
    model.define("Program", "", true);
    model.define("Help", "", false);
    model.define("Retired", "", true);
    variables.set("TARGETDIR", "D:\\Acme\\");
    variables.set("ALLUSERS", "");
    variables.set("STARTMENU", "Acme Tools");
    model.saveSelections("C:\\sel.dat", false, "", variables);

    // The next run: other defaults, one new component, one that is gone.
    script::VariableStore next;
    for (const char* name : {"TARGETDIR", "ALLUSERS", "STARTMENU"}) next.define(name, "default");
    model.reset({});
    // This run defines help and program in another order and case, with other states, and New
    // instead of Retired.
    model.define("help", "", true);
    model.define("program", "", false);
    model.define("New", "", false);
    // Merging sets states by name for components already defined and restores the three values,
    // the empty ALLUSERS included.
    model.mergeSelection("C:\\sel.dat", next);

    // This run's order: predefined TRUE, help FALSE and program TRUE from the file, and New
    // keeping FALSE.
    EXPECT_EQ(stateList(model), (std::vector<std::string>{"TRUE", "FALSE", "TRUE", "FALSE"}));
    EXPECT_FALSE(model.find("Retired"));
    EXPECT_EQ(next.get("TARGETDIR"), "D:\\Acme\\");
    EXPECT_EQ(next.get("ALLUSERS"), "");
    EXPECT_EQ(next.get("STARTMENU"), "Acme Tools");
}

TEST_F(ModelTest, MergeOfIncompleteFiles) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> states;  // of ZOLT, A, B after the merge
        const char* targetDir;
    };
    // Each file is merged into A and B, both defined TRUE, with TARGETDIR set to "before". States
    // apply only where a name has one, as B shows when the states run out, and values are read
    // only after a second $ line.
    const Case cases[] = {
        {"no second $", "A\r\nB\r\n$\r\nFALSE\r\nFALSE\r\n", {"TRUE", "FALSE", "FALSE"}, "before"},
        {"names beyond the states", "A\r\nB\r\n$\r\nFALSE\r\n$\r\nX\r\n", {"TRUE", "FALSE", "TRUE"}, "X"},
        {"duplicate name: the later line wins", "A\nA\n$\nFALSE\nTRUE\n$\nX\n", {"TRUE", "TRUE", "TRUE"}, "X"},
        {"no $ at all", "A\r\nB\r\n", {"TRUE", "TRUE", "TRUE"}, "before"},
        {"empty file", "", {"TRUE", "TRUE", "TRUE"}, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.writeFile(sandbox.root() + "/in.dat", c.text);
        variables.set("TARGETDIR", "before");
        model.reset({});
        model.define("A", "", true);
        model.define("B", "", true);
        model.mergeSelection("C:\\in.dat", variables);
        EXPECT_EQ(stateList(model), c.states);
        EXPECT_EQ(variables.get("TARGETDIR"), c.targetDir);
    }
    // A missing file changes nothing and adds no component.
    model.mergeSelection("C:\\missing.dat", variables);
    EXPECT_EQ(model.count(), 3u);
}

TEST(FormatSize, Examples) {
    // Sizes below 1048576 show in bytes with thousands separators, sizes below 1073741824 in whole
    // KB, and larger ones in whole MB, rounded down. For example, 5000000000000 / 1048576 =
    // 4768371.58 gives 4,768,371 MB. The negative sizes here stay in bytes.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "1,000 bytes"},
        {1048575, "1,048,575 bytes"},
        {1048576, "1,024 KB"},
        {1073741823, "1,048,575 KB"},
        {1073741824, "1,024 MB"},
        {5000000000000, "4,768,371 MB"},
        {-5, "-5 bytes"},
        {-123456789, "-123,456,789 bytes"},
        {INT64_MIN, "-9,223,372,036,854,775,808 bytes"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(script::formatSize(bytes), text) << bytes;
}

}  // namespace
