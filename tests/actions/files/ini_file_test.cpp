/*
 * Checks script::readIniValue, which takes the INI text itself plus a section and a key, against a
 * sample covering comments, quotes, spacing, duplicates, repeated and odd section headers, and
 * tabs. Further cases cover lone CR line breaks, embedded NULs, empty names and truncation of long
 * values. The "Get INI File Settings" action is checked reading a file by its expanded path, and
 * reading a bare file name from the Windows folder given by platform::specialFolder.
 */
#include "platform/shell_folders.h"
#include "script/actions/files/ini_file.h"
#include "tests/actions/files/file_action_fixture.h"

namespace {

// Each line of this CRLF text targets one lookup rule in the table below. For example, the second
// [Settings] header holds a Later key that is never found.
const std::string sample =
    "; settings of the sample product\r\n"
    "[Settings]\r\n"
    "Name = Corvanta Setup  \r\n"
    "Path=\"C:\\Program Files\\App\"\r\n"
    "Single='  spaced  '\r\n"
    "Mixed=\"quote'\r\n"
    "Inner=\"\"quoted\"\"\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    ";Commented=yes\r\n"
    "Semicolon=;not a comment\r\n"
    "Dup=first\r\n"
    "DUP=second\r\n"
    "  Indented  =  value = with sign  \r\n"
    "[ Spaced Section ]\r\n"
    "Key=spaced\r\n"
    "[Settings]\r\n"
    "Later=ignored\r\n"
    "\t[Unclosed\r\n"
    "Key=unclosed\r\n"
    "[]\r\n"
    "Key=nameless\r\n"
    "[Tabs]\r\n"
    "\tTabbed\t=\ttab value\t\r\n";

// Section and key names match without letter case and with surrounding spaces ignored. One
// matching pair of outer quotes is removed, a mismatched pair is kept, and the first of duplicate
// keys wins.
TEST(IniReader, FollowsTheRulesOfTheSystemReader) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Settings", "Name", "Corvanta Setup"},
        {"SETTINGS", "name", "Corvanta Setup"},
        {"  Settings ", " Name  ", "Corvanta Setup"},  // spaces around the names asked for
        {"Settings", "Path", "C:\\Program Files\\App"},
        {"Settings", "Single", "  spaced  "},
        {"Settings", "Mixed", "\"quote'"},
        {"Settings", "Inner", "\"quoted\""},
        {"Settings", "Empty", ""},
        {"Settings", "NoEquals", ""},
        {"Settings", ";Commented", ""},
        {"Settings", "Semicolon", ";not a comment"},
        {"Settings", "dup", "first"},
        {"Settings", "Indented", "value = with sign"},
        {"Spaced Section", "Key", "spaced"},
        {"Settings", "Later", ""},  // only the first section of a name counts
        {"Unclosed", "Key", "unclosed"},
        {"", "Key", "nameless"},
        {"Tabs", "Tabbed", "tab value"},
        {"\tTabs", "Tabbed", ""},  // tabs around a name asked for are kept
        {"Missing", "Name", ""},
        {"Settings", "Missing", ""},
    };
    // The section and key are put into the failure message so the failing lookup is named.
    for (const auto& test : cases)
        EXPECT_EQ(script::readIniValue(sample, test.section, test.key), test.value)
            << "[" << test.section << "] " << test.key;
}

TEST(IniReader, OddFiles) {
    // A lone CR ends a line just as LF and CRLF do, and the section name a matches [A].
    EXPECT_EQ(script::readIniValue("[A]\rk=mac\r", "a", "k"), "mac");
    // Keys before any header are found under the empty section name, just like keys under [].
    EXPECT_EQ(script::readIniValue("k=before\r\n[A]\r\nk=a\r\n", "", "k"), "before");
    EXPECT_EQ(script::readIniValue("; only a comment\r\n[]\r\nk=empty name\r\n", "", "k"), "empty name");
    // A line with nothing before = is found by asking for the empty key.
    EXPECT_EQ(script::readIniValue("[A]\r\n=no key\r\n", "A", ""), "no key");
    // The length of 10 keeps the NUL inside the literal, and the value comes back with its NUL as
    // three bytes.
    EXPECT_EQ(script::readIniValue(std::string("[A]\nk=a\0b\n", 10), "A", "k"), std::string("a\0b", 3));
    // Empty text, a header with no lines under it, and a key line without = all give the empty
    // string.
    EXPECT_EQ(script::readIniValue("", "A", "k"), "");
    EXPECT_EQ(script::readIniValue("[A", "A", "k"), "");
    EXPECT_EQ(script::readIniValue("[A]\nk", "A", "k"), "");
}

TEST(IniReader, ValuesAreCutTo259Characters) {
    const std::string longValue(300, 'x');
    // 300 characters come back as 259, with or without quotes around them. A value of exactly 259
    // is kept whole.
    EXPECT_EQ(script::readIniValue("[A]\nk=" + longValue + "\n", "A", "k"), std::string(259, 'x'));
    EXPECT_EQ(script::readIniValue("[A]\nk=\"" + longValue + "\"\n", "A", "k"), std::string(259, 'x'));
    EXPECT_EQ(script::readIniValue("[A]\nk=" + std::string(259, 'y') + "\n", "A", "k"), std::string(259, 'y'));
}

TEST_F(FileActions, GetIniFileSettingsReadsTheFileNamedByItsParameters) {
    const std::string path = writeFile("setup/product.ini", sample);
    // FOLDER ends in a backslash, so the expanded path holds a doubled backslash, yet it still
    // finds the file written under setup/. The lower-case result name is stored as VALUE.
    variables_.define("FOLDER", "C:\\setup\\");
    variables_.define("SECTION", "Settings");
    run("Get INI File Settings", {"value", "$FOLDER$\\product.ini", "$SECTION$", "Path"});
    EXPECT_EQ(get("VALUE"), "C:\\Program Files\\App");

    run("Get INI File Settings", {"VALUE", path, "Settings", "Missing"});
    EXPECT_EQ(get("VALUE"), "");
    // VALUE is set to old first, so the check shows that a missing file overwrites it with the
    // empty string rather than leaving it as it was.
    variables_.set("VALUE", "old");
    run("Get INI File Settings", {"VALUE", windowsPath("missing.ini"), "Settings", "Name"});
    EXPECT_EQ(get("VALUE"), "");
}

TEST_F(FileActions, GetIniFileSettingsLooksForABareNameInTheWindowsFolder) {
    // The file name is joined straight onto this folder string, which relies on the string ending
    // in a separator.
    const std::string windowsFolder = platform::specialFolder(platform::folder::windows);
    ASSERT_TRUE(platform::createFolderWithParents(windowsFolder));
    platform::writeFile(windowsFolder + "system.ini", "[boot]\r\nshell=explorer.exe\r\n");
    // A name with no folder part is looked up in the Windows folder.
    run("Get INI File Settings", {"SHELL", "system.ini", "boot", "shell"});
    EXPECT_EQ(get("SHELL"), "explorer.exe");
}

}  // namespace
