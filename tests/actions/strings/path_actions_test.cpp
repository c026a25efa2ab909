/*
 * Checks Extract Path, which replaces a variable's value with one part of the Windows path it
 * holds, chosen by a numeric code. It also checks Convert Path, which replaces the value with the
 * long or short form of a path in the sandbox. Each test defines the variable, runs the action
 * through the StringActions fixture and reads the variable back. Values are path-substituted
 * first, so $NAME$ references expand and doubled backslashes collapse. An undefined variable or a
 * code that is not an integer raises a ScriptError.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/executor/script_error.h"
#include "tests/actions/strings/string_action_fixture.h"

namespace {

TEST_F(StringActions, ExtractPathGivesEachPart) {
    struct Case {
        const char* path;
        const char* code;
        const char* part;
    };
    // Codes 0 to 5 give the name, the name without its last extension, the last extension, the
    // folder, the parent folder and the root. Codes outside that range, such as 9 or -1, leave the
    // path whole. A name starting with a dot is all extension, a trailing backslash means an empty
    // name, the parent stops at the root, and a UNC root is \\server\share\.
    const Case cases[] = {
        {"C:\\Program Files\\App\\setup.tar.gz", "0", "setup.tar.gz"},
        {"C:\\Program Files\\App\\setup.tar.gz", "1", "setup.tar"},
        {"C:\\Program Files\\App\\setup.tar.gz", "2", "gz"},
        {"C:\\Program Files\\App\\setup.tar.gz", "3", "C:\\Program Files\\App\\"},
        {"C:\\Program Files\\App\\setup.tar.gz", "4", "C:\\Program Files\\"},
        {"C:\\Program Files\\App\\setup.tar.gz", "5", "C:\\"},
        {"C:\\Program Files\\App\\setup.tar.gz", "9", "C:\\Program Files\\App\\setup.tar.gz"},
        {"C:\\Program Files\\App\\setup.tar.gz", "-1", "C:\\Program Files\\App\\setup.tar.gz"},
        {"C:\\setup.exe", "4", "C:\\"},
        {"C:\\App\\", "0", ""},
        {"C:\\App\\", "3", "C:\\App\\"},
        {"C:\\App\\", "4", "C:\\"},
        {"C:\\dir.d\\file", "1", "file"},
        {"C:\\dir.d\\file", "2", ""},
        {"C:\\Users\\.profile", "1", ""},
        {"C:\\Users\\.profile", "2", "profile"},
        {"C:name.txt", "0", "name.txt"},
        {"C:name.txt", "3", "C:\\"},
        {"file.txt", "3", ""},
        {"file.txt", "5", ""},
        {"\\\\server\\share\\dir\\file.txt", "5", "\\\\server\\share\\"},
        {"\\\\server\\share\\dir\\file.txt", "4", "\\\\server\\share\\"},
        {"\\\\server\\share", "5", "\\\\server\\share\\"},
        {"", "0", ""},
        {"", "5", ""},
    };
    for (const Case& c : cases) {
        variables_.define("PATH", c.path);
        run("Extract Path", {"PATH", c.code});
        EXPECT_EQ(get("PATH"), c.part) << "'" << c.path << "' code " << c.code;
    }
}

TEST_F(StringActions, ExtractPathWorksOnThePathSubstitutedValue) {
    variables_.define("BASE", "C:\\Temp\\");
    // $BASE$ ends in a backslash and another follows it, and the doubled backslash before file.txt
    // also collapses, so code 3 gives C:\Temp\sub\.
    variables_.define("PATH", "$BASE$\\sub\\\\file.txt");
    run("Extract Path", {"PATH", "3"});
    EXPECT_EQ(get("PATH"), "C:\\Temp\\sub\\");
    // Collapsing keeps the leading double backslash of a UNC path but merges the one inside it.
    // Code 7 is out of range, so the whole normalised path comes back.
    variables_.define("PATH", "\\\\server\\\\share\\x");
    run("Extract Path", {"PATH", "7"});
    EXPECT_EQ(get("PATH"), "\\\\server\\share\\x");
}

TEST_F(StringActions, ExtractPathRejectsACodeThatIsNoIntegerAndAnUndefinedVariable) {
    variables_.define("PATH", "C:\\a\\b.txt");
    EXPECT_THROW(run("Extract Path", {"PATH", "one"}), script::ScriptError);
    // A rejected code leaves the variable unchanged.
    EXPECT_EQ(get("PATH"), "C:\\a\\b.txt");
    EXPECT_THROW(run("Extract Path", {"MISSING", "0"}), script::ScriptError);
}

TEST_F(StringActions, ConvertPathResolvesLetterCaseInTheLongForm) {
    sandbox_.writeFile(sandbox_.root() + "/Opt/MyApp/Setup.EXE", "x");
    struct Case {
        const char* path;
        const char* longForm;
    };
    // Only Opt/MyApp/Setup.EXE exists. The long form takes each existing component's on-disk case
    // but keeps the drive letter, '.' and '..' as written, and drops a trailing backslash, so the
    // bare root becomes C:. The result is empty when any component is missing, when a file is used
    // as a folder, or for a UNC path.
    const Case cases[] = {
        {"c:\\opt\\myapp\\SETUP.exe", "c:\\Opt\\MyApp\\Setup.EXE"},
        {"C:\\OPT\\MYAPP\\", "C:\\Opt\\MyApp"},
        {"C:\\opt\\.\\myapp", "C:\\Opt\\.\\MyApp"},
        {"C:\\opt\\myapp\\..\\MYAPP\\setup.exe", "C:\\Opt\\MyApp\\..\\MyApp\\Setup.EXE"},
        {"C:\\", "C:"},
        {"C:\\Opt\\MyApp\\missing.txt", ""},
        {"C:\\Opt\\MyApp\\Setup.EXE\\more", ""},
        {"\\\\server\\share\\file", ""},
    };
    for (const Case& c : cases) {
        variables_.define("P", c.path);
        run("Convert Path", {"P", "FALSE"});
        EXPECT_EQ(get("P"), c.longForm) << c.path;
    }
}

TEST_F(StringActions, ConvertPathShortFormIsThePathItself) {
    sandbox_.writeFile(sandbox_.root() + "/Opt/MyApp/Setup.EXE", "x");
    variables_.define("BASE", "C:\\opt\\");
    variables_.define("P", "$BASE$\\myapp\\setup.exe");
    run("Convert Path", {"P", "TRUE"});
    // TRUE asks for the short form, which is the substituted and collapsed path with its letter
    // case unchanged.
    EXPECT_EQ(get("P"), "C:\\opt\\myapp\\setup.exe");
    variables_.define("P", "C:\\opt\\missing.exe");
    // The flag -1 is accepted without error, and a missing file gives the empty text.
    run("Convert Path", {"P", "-1"});
    EXPECT_EQ(get("P"), "");
    EXPECT_THROW(run("Convert Path", {"UNDEFINED", "TRUE"}), script::ScriptError);
}

}  // namespace
