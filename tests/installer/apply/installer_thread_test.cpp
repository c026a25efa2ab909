/*
 * Tests how an installer run is prepared and carried out. It checks the property string passed to
 * the installer, the property data file, the log banner, result texts, and whole runs through
 * executeInstallerRun and TMSIThread. The pure functions are compared with exact strings built
 * from one set of folders. The InstallerRun fixture owns a sandbox and sets an environment value
 * in its constructor. Its runs either stop inside the writeQueuedProperties hook, use a file that
 * is not a package, or install the package from buildPackage with a log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer/installer_thread.h"
#include "package/messages.h"
#include "platform/file_utils.h"
#include "platform/temp_folder.h"
#include "platform/utf16_text.h"
#include "platform/windows_path.h"
#include "tests/installer/apply/apply_package.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace {

using installer::RunFolders;
using installer::RunKind;

// Field order, as the expected strings show it: the installer-package folder, whether it has a
// blank, the data folder, whether it has a blank, and the media package path.
const RunFolders exampleFolders{"C:\\TEMP\\KEL1\\", false, "C:\\SETUP\\DATA\\", false, "\\SETUP\\"};

// The second argument true gives ALLUSERS=1 and false gives ALLUSERS="". The string ends with a
// blank after REBOOT=R.
TEST(PropertyString, FirstInstallationForAllUsersComesOutExactly) {
    EXPECT_EQ(installer::composePropertyString(RunKind::install, true, exampleFolders, ""),
              "ADDLOCAL=ALL ALLUSERS=1 ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 "
              "SRCDIR=C:\\SETUP\\DATA\\ SOURCELIST=C:\\SETUP\\DATA\\;C:\\TEMP\\KEL1\\ MEDIAPACKAGEPATH=\\SETUP\\ "
              "REBOOT=R ");
}

// Reinstall and advertise put their own assignments where ADDLOCAL=ALL would be, before the shared
// tail. A patch drops the tail altogether and uses the fourth argument for both SRCDIR and
// SRCDIREX.
TEST(PropertyString, RunKindsChooseTheirLeadingAssignments) {
    const std::string tail = "ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 SRCDIR=C:\\SETUP\\DATA\\ "
                             "SOURCELIST=C:\\SETUP\\DATA\\;C:\\TEMP\\KEL1\\ MEDIAPACKAGEPATH=\\SETUP\\ REBOOT=R ";
    EXPECT_EQ(installer::composePropertyString(RunKind::reinstall, false, exampleFolders, ""),
              "REINSTALL=ALL REINSTALLMODE=vomus ALLUSERS=\"\" " + tail);
    EXPECT_EQ(installer::composePropertyString(RunKind::advertise, true, exampleFolders, ""),
              "ADVERTISE=ALL ALLUSERS=1 " + tail);
    EXPECT_EQ(installer::composePropertyString(RunKind::patch, true, exampleFolders, "C:\\SRC\\"),
              "ADDLOCAL=ALL ALLUSERS=1 SRCDIR=C:\\SRC\\ SRCDIREX=C:\\SRC\\ ");
}

// A blank flag quotes the whole value. SOURCELIST is quoted as one string when either of its two
// folders has a blank, not folder by folder.
TEST(PropertyString, FoldersWithBlanksAreQuotedAndTheSourceListAsAWhole) {
    const RunFolders folders{"C:\\TEMP\\KEL1\\", false, "C:\\My Setup\\Data\\", true, "\\My Setup\\"};
    EXPECT_EQ(installer::composePropertyString(RunKind::install, false, folders, ""),
              "ADDLOCAL=ALL ALLUSERS=\"\" ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 "
              "SRCDIR=\"C:\\My Setup\\Data\\\" SOURCELIST=\"C:\\My Setup\\Data\\;C:\\TEMP\\KEL1\\\" "
              "MEDIAPACKAGEPATH=\"\\My Setup\\\" REBOOT=R ");
    EXPECT_EQ(installer::composePropertyString(RunKind::patch, false, folders, "C:\\My Setup\\"),
              "ADDLOCAL=ALL ALLUSERS=\"\" SRCDIR=\"C:\\My Setup\\\" SRCDIREX=\"C:\\My Setup\\\" ");
    // Only the installer folder has a blank: the source list alone is quoted.
    const RunFolders installerBlank{"C:\\TEMP\\KEL 1\\", true, "C:\\SETUP\\DATA\\", false, "\\SETUP\\"};
    EXPECT_EQ(installer::sourceList(installerBlank), "\"C:\\SETUP\\DATA\\;C:\\TEMP\\KEL 1\\\"");
}

TEST(PropertyString, MediaPackagePathIsTheDataFoldersParentWithoutItsDrive) {
    EXPECT_EQ(installer::mediaPackagePath("C:\\SETUP\\DATA\\"), "\\SETUP\\");
    EXPECT_EQ(installer::mediaPackagePath("C:\\DATA\\"), "\\");
    EXPECT_EQ(installer::mediaPackagePath("\\\\server\\share\\setup\\data\\"), "\\setup\\");
    EXPECT_EQ(installer::mediaPackagePath(""), "");
}

// SourceDir and MEDIAPACKAGEPATH come first, then the properties and variables in their given
// order. Each entry is a name line, a value line and a $ex line, all ending in CRLF. $NEWLINE$ in
// either letter case becomes CRLF. Doubled backslashes in property values collapse to one.
// Reserved variable names such as ALLUSERS, sourcedir and MediaSourceDir are left out.
TEST(PropertyDataFile, RecordsInOrderWithoutReservedNamesAndWithRealLineBreaks) {
    installer::InstallerRunBlock run;
    run.properties = {{"AIFCORE0", "TRUE"}, {"PIFCORE0_1", "C:\\\\App\\\\"}, {"NOTE", "one$NEWLINE$two"}};
    run.variables = {{"ALLUSERS", "TRUE"}, {"TARGETDIR", "C:\\App\\"}, {"sourcedir", "x"},
                     {"Remark", "first$newline$second"}, {"MediaSourceDir", "y"}};
    const RunFolders folders{"C:\\TEMP\\KEL1\\", false, "C:\\SETUP\\DATA\\", false, "\\SETUP\\"};
    EXPECT_EQ(installer::propertyDataText(run, folders),
              "SourceDir\r\nC:\\SETUP\\DATA\\\r\n$ex\r\n"
              "MEDIAPACKAGEPATH\r\n\\SETUP\\\r\n$ex\r\n"
              "AIFCORE0\r\nTRUE\r\n$ex\r\n"
              "PIFCORE0_1\r\nC:\\App\\\r\n$ex\r\n"
              "NOTE\r\none\r\ntwo\r\n$ex\r\n"
              "TARGETDIR\r\nC:\\App\\\r\n$ex\r\n"
              "Remark\r\nfirst\r\nsecond\r\n$ex\r\n");

    // For a patch, SourceDir takes the patch source folder and SRCDIREX replaces MEDIAPACKAGEPATH.
    // With the lists cleared, nothing else follows.
    run.patch = true;
    run.patchSourceFolder = "C:\\CACHE\\";
    run.properties.clear();
    run.variables.clear();
    EXPECT_EQ(installer::propertyDataText(run, folders),
              "SourceDir\r\nC:\\CACHE\\\r\n$ex\r\nSRCDIREX\r\nC:\\CACHE\\\r\n$ex\r\n");
}

TEST(PropertyDataFile, ReservedNamesIgnoreLetterCase) {
    for (const char* name : {"ALLUSERS", "allusers", "SourceDir", "SOURCEDIR", "VersionMsi", "MSIAMD64"})
        EXPECT_TRUE(installer::isReservedPropertyName(name)) << name;
    // An empty name is not reserved.
    for (const char* name : {"TARGETDIR", "DATADIR", "AIFCORE0", ""})
        EXPECT_FALSE(installer::isReservedPropertyName(name)) << name;
}

// Variables and properties each become one comma-joined line. A value containing a comma or a
// quote is wrapped in quotes with its inner quotes doubled. The timestamp text is used verbatim,
// and the lines end with two empty entries.
TEST(LogBanner, SectionsInOrderAndCommaListsQuotedWhereNeeded) {
    installer::InstallerRunBlock run;
    run.variables = {{"TITLE", "My \"Best\" App"}, {"A", "x,y"}, {"B", "plain"}};
    run.properties = {{"AIF0", "TRUE"}};
    run.packagePath = "C:\\TEMP\\KEL1\\setup.msi";
    run.productCode = "{PRODUCT}";
    const std::vector<std::string> expected = {
        "=== Corvanta: Applying Changes @1/2/2024 3:04:05 PM ===", "",
        "*** Variables ***", "TITLE,\"My \"\"Best\"\" App\",A,\"x,y\",B,plain", "",
        "*** Properties ***", "AIF0,TRUE", "",
        "*** MSI Database ***", "C:\\TEMP\\KEL1\\setup.msi", "",
        "*** GUID ***", "{PRODUCT}", "",
        "*** Data Directory ***", "C:\\SETUP\\DATA\\", "",
        "*** Media Directory ***", "\\SETUP\\", "",
        "*** MSI Directory ***", "C:\\TEMP\\KEL1\\", "",
        ""};
    EXPECT_EQ(installer::logBannerLines(run, exampleFolders, "1/2/2024 3:04:05 PM"), expected);
    // The two-byte UTF-8 sequence becomes one 16-bit unit. The lone byte 0xFF, which is not valid
    // UTF-8, is kept as the unit 0x00FF instead of being dropped.
    EXPECT_EQ(platform::utf16LittleEndian("A\xC3\xA9\xFF"), std::string("A\0\xE9\0\xFF\0", 6));
}

// The texts lose their final period. A code with no known text gives an empty string.
TEST(InstallerResult, SystemTextsLoseTheirFinalPeriod) {
    EXPECT_EQ(installer::installerResultText(1603), "Fatal error during installation");
    EXPECT_EQ(installer::installerResultText(1602), "User cancelled installation");
    EXPECT_EQ(installer::installerResultText(4242), "");
}

class InstallerRun : public ::testing::Test {
protected:
    // The environment value is set in the constructor, before the test body, so every run in this
    // fixture sees it.
    InstallerRun() { sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    // A silent installation of a package file that is no installer package.
    static void installWithABrokenPackage(installer::InstallerRunBlock& run) {
        platform::createFolderWithParents("C:\\work");
        // The content is not an installer package, so opening it fails. Because the run is silent,
        // the failure can only be seen through run.error and run.errorText.
        platform::writeFile("C:\\work\\setup.msi", "not a package");
        run.packagePath = "C:\\work\\setup.msi";
        run.productCode = "{11111111-2222-3333-4444-555555555555}";
        run.dataFolder = "C:\\media\\data\\";
        run.install = true;
        run.silent = true;
    }

    testsupport::Sandbox sandbox;
};

// The hook runs once the property data file exists in the temp folder, named after the product
// code and readable and writable by its owner only. Setting cancel inside the hook ends the run
// before the installer starts. The run still counts as finished without error, has created the
// data folder, and has deleted the file.
TEST_F(InstallerRun, ThePropertyDataFileIsPrivateDuringTheRunAndGoneAfter) {
    installer::InstallerRunBlock run;
    run.packagePath = "C:\\work\\setup.msi";
    run.productCode = "{11111111-2222-3333-4444-555555555555}";
    run.dataFolder = "C:\\media\\data\\";
    run.variables = {{"TARGETDIR", "C:\\App\\"}};
    run.install = true;
    const std::string dataFile = platform::tempFolder() + run.productCode;
    bool checked = false;
    run.writeQueuedProperties = [&](const std::string& package) {
        EXPECT_EQ(package, run.packagePath);
        const auto native = platform::toNativePath(dataFile);
        ASSERT_TRUE(native && fs::exists(*native));
        // Masking with perms::all ignores the set-id and sticky bits, so only the nine permission
        // bits are compared.
        EXPECT_EQ(fs::status(*native).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_NE(platform::readFile(dataFile).find("TARGETDIR\r\nC:\\App\\\r\n$ex\r\n"), std::string::npos);
        checked = true;
        run.cancel = true;  // the user cancels before the installer starts
    };
    installer::executeInstallerRun(run);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.error);
    EXPECT_TRUE(platform::folderExists("C:\\media\\data\\")) << "the data folder is created";
    EXPECT_FALSE(platform::fileExists(dataFile));
}

TEST_F(InstallerRun, APackageThatIsNoInstallerPackageEndsWithAnErrorText) {
    installer::InstallerRunBlock run;
    installWithABrokenPackage(run);
    // The run is started by constructing TMSIThread, and waiting for its thread makes the run's
    // flags final before they are read.
    installer::TMSIThread thread(run);
    thread.thread().waitUntilFinished();
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.error);
    EXPECT_FALSE(run.errorText.empty());
    // The error text is only required to be non-empty and to lack a final period.
    EXPECT_NE(run.errorText.back(), '.');
}

// Whatever leaves the run, it ends finished and failed, so that its starter stops waiting.
TEST_F(InstallerRun, ARunThatThrowsSomethingOtherThanAnErrorStillFinishesAsAFailure) {
    installer::InstallerRunBlock run;
    installWithABrokenPackage(run);
    // An int carries no message text, so the generic failure text must be used.
    run.writeQueuedProperties = [](const std::string&) { throw 42; };
    installer::TMSIThread thread(run);
    thread.thread().waitUntilFinished();
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.error);
    EXPECT_EQ(run.errorText, "General setup failure");
}

TEST_F(InstallerRun, TheLogStartsWithTheBannerInUtf16AndTheInstallersLinesFollow) {
    // The product code matches the Product Id in the package source. The log goes to a nested
    // folder. The run is silent, so no box waits for an answer.
    const std::string package = platform::toWindowsPath(applytest::buildPackage(sandbox));
    installer::InstallerRunBlock run;
    run.packagePath = package;
    run.productCode = "{0C0A1B2C-3D4E-5F60-7182-93A4B5C6D7E8}";
    run.dataFolder = "C:\\media\\data\\";
    run.install = true;
    run.advertise = true;
    run.logPath = "C:\\logs\\deep\\setup.log";
    run.silent = true;
    installer::executeInstallerRun(run);
    EXPECT_FALSE(run.error) << run.errorText;
    const std::string log = platform::readFile(run.logPath);
    const std::string banner = platform::utf16LittleEndian("=== Corvanta: Applying Changes @");
    // compare returns 0 only if the log begins with the banner's UTF-16 bytes.
    EXPECT_EQ(log.compare(0, banner.size(), banner), 0);
    EXPECT_NE(log.find(platform::utf16LittleEndian("*** MSI Directory ***\r\n")), std::string::npos);
    EXPECT_NE(log.find(platform::utf16LittleEndian("=== Logging started: ")), std::string::npos)
        << "the installer appends its own log";
}

}  // namespace
