/*
 * Tests the destination-folder helpers on their own. collapseBackslashes reduces doubled
 * backslashes, nearestExistingFolder walks up a path, destinationAtShow expands TARGETDIR and
 * splits off the tail below the nearest existing folder, and chosenDestination joins a picked
 * folder with that tail. The sandbox stands for drive C:, and only C:\Program Files is created in
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/logic/destination_folder.h"
#include "tests/support/sandbox.h"

namespace {

using dialogs::chosenDestination;
using dialogs::destinationAtShow;

TEST(DestinationFolder, CollapseKeepsALeadingPairOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Program Files\\\\Acme\\App", "C:\\Program Files\\Acme\\App"},
        {"\\\\server\\share\\\\App", "\\\\server\\share\\App"},
        {"C:\\App", "C:\\App"},
        {"", ""},
    };
    // In the source, "\\\\" is two backslashes. Only a pair at the very start survives, as in a
    // network path, and an empty path stays empty.
    for (const auto& [path, collapsed] : cases) EXPECT_EQ(dialogs::collapseBackslashes(path), collapsed) << path;
}

// Drive C: is the sandbox; only C:\Program Files exists below it.
struct DestinationTest : ::testing::Test {
    // Gives every test the same single existing folder on C:.
    void SetUp() override { std::filesystem::create_directories(sandbox.root() + "/Program Files"); }
    testsupport::Sandbox sandbox;
    script::VariableStore variables;
};

TEST_F(DestinationTest, NearestExistingFolderWalksUpToAnExistingOrTopFolder) {
    // A missing path walks up to an existing folder, which comes back with a trailing backslash,
    // while an existing path comes back as given. Nothing exists on D:, so only its root remains.
    EXPECT_EQ(dialogs::nearestExistingFolder("C:\\Program Files\\Acme\\App"), "C:\\Program Files\\");
    EXPECT_EQ(dialogs::nearestExistingFolder("C:\\Program Files"), "C:\\Program Files");
    EXPECT_EQ(dialogs::nearestExistingFolder("D:\\Tools\\Sub"), "D:\\");
    // An unreachable share ends at "\", the root of the current drive.
    EXPECT_EQ(dialogs::nearestExistingFolder("\\\\server\\share\\App"), "\\");
    EXPECT_EQ(dialogs::nearestExistingFolder(""), "");
}

TEST_F(DestinationTest, SuffixIsTheTailBelowTheNearestExistingFolder) {
    variables.define("ROOT", "C:\\Program Files");
    variables.define("TARGETDIR", "$ROOT$\\\\Acme\\App");
    // $ROOT$ expands first and the doubled backslash then collapses, giving the destination. The
    // suffix is what lies below C:\Program Files\.
    const auto atShow = destinationAtShow(variables);
    EXPECT_EQ(atShow.destination, "C:\\Program Files\\Acme\\App");
    EXPECT_EQ(atShow.suffix, "Acme\\App");

    variables.define("TARGETDIR", "C:\\Program Files");
    EXPECT_EQ(destinationAtShow(variables).suffix, "");
}

TEST_F(DestinationTest, PickedFolderKeepsTheSuffixUnlessTheDestinationIsBelowIt) {
    variables.define("TARGETDIR", "C:\\Program Files\\Acme\\App");
    const auto atShow = destinationAtShow(variables);
    // A trailing backslash on the pick is not doubled. A pick the destination already lies in,
    // compared without regard to case, returns the destination unchanged, and an empty pick gives
    // an empty result.
    EXPECT_EQ(chosenDestination(atShow, "D:\\Tools"), "D:\\Tools\\Acme\\App");
    EXPECT_EQ(chosenDestination(atShow, "D:\\Tools\\"), "D:\\Tools\\Acme\\App");
    EXPECT_EQ(chosenDestination(atShow, "C:\\Program Files"), "C:\\Program Files\\Acme\\App");
    EXPECT_EQ(chosenDestination(atShow, "c:\\PROGRAM FILES\\acme"), "C:\\Program Files\\Acme\\App");
    EXPECT_EQ(chosenDestination(atShow, ""), "");
}

TEST_F(DestinationTest, WithoutDestinationThePickIsTaken) {
    // An unset TARGETDIR and an empty one behave alike: the pick is returned as is.
    EXPECT_EQ(destinationAtShow(variables).destination, "");
    EXPECT_EQ(chosenDestination(destinationAtShow(variables), "D:\\Tools"), "D:\\Tools");
    variables.define("TARGETDIR", "");
    EXPECT_EQ(chosenDestination(destinationAtShow(variables), "D:\\Tools"), "D:\\Tools");
}

}  // namespace
