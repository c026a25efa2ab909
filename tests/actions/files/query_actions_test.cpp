/*
 * Checks the file and registry query actions. platform::matchesWildcard and findFirstEntry are
 * checked for Windows-style names and patterns, and the "Does File/Folder Exist" action over
 * files, folders and wildcards. The "Read Registry" action is checked over value types and root
 * codes, and "Is MSI Setup Installed" against products registered through ProductFixture. The
 * FileSearch and ReadRegistry fixtures prepare files and registry values in their constructors, so
 * each test starts from the same data. run executes an action and get reads back the variable it
 * filled.
 */
#include <filesystem>

#include "package/installer_binding.h"
#include "platform/file_search.h"
#include "platform/registry/registry.h"
#include "script/executor/script_error.h"
#include "tests/actions/files/file_action_fixture.h"
#include "tests/installer/product_fixture.h"

namespace registry = platform::registry;

namespace {

// Matching ignores letter case, and * or ? may match nothing. A trailing dot in the pattern
// matches a name with no extension: readme matches both *. and readme., and a matches a?.
TEST(WildcardMatch, FollowsTheWindowsFileSearch) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"readme.txt", "*.txt", true},
        {"README.TXT", "*.txt", true},
        {"readme.txt", "*.tx", false},
        {"archive.tar.gz", "*.gz", true},
        {"readme", "*.*", true},
        {"readme", "*.", true},
        {"readme", "readme.", true},
        {"readme.txt", "*.", false},
        {"file1.txt", "file?.txt", true},
        {"file.txt", "file?.txt", true},  // "?" may match nothing before a "."
        {"file12.txt", "file?.txt", false},
        {"ab", "a?", true},
        {"a", "a?", true},
        {"abc", "a?", false},
        {"abc", "a*c*", true},
        {"abc", "A?C", true},
        {"abc", "abd", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(platform::matchesWildcard(test.name, test.pattern), test.matches) << test.name << " ~ " << test.pattern;

    // Work bounded by the lengths, whatever the pattern holds.
    EXPECT_FALSE(platform::matchesWildcard(std::string(255, 'a'), std::string(200, '*') + "b"));
}

class FileSearch : public FileActions {
protected:
    // Sets up two files and an empty data folder under app. APPDIR ends in a backslash, so
    // $APPDIR$setup.exe needs none of its own.
    FileSearch() {
        writeFile("app/Setup.EXE", "program");
        writeFile("app/readme.txt", "text");
        std::filesystem::create_directories(sandbox_.root() + "/app/data");
        variables_.define("APPDIR", "C:\\app\\");
    }
};

TEST_F(FileSearch, FindsTheFirstEntryInNameOrder) {
    // Names compare without letter case, so data comes before readme.txt and Setup.EXE, and an
    // upper-case pattern finds the lower-case folder.
    const auto first = platform::findFirstEntry("C:\\APP\\*");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, "data");
    EXPECT_TRUE(first->isFolder);
    // A lower-case pattern finds the file, and its name comes back in the letter case it was
    // stored with.
    const auto program = platform::findFirstEntry("c:\\app\\s*");
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->name, "Setup.EXE");
    EXPECT_FALSE(program->isFolder);
}

TEST_F(FileSearch, DoesFileOrFolderExist) {
    // A fileTest of TRUE, true or -1 asks for a file, and FALSE or 0 asks for a folder. Wildcards
    // only count in the last part of the path. A backslash after a file name, a UNC path or an
    // empty path finds nothing. Doubled backslashes are accepted.
    const struct {
        const char* path;
        const char* fileTest;
        const char* exists;
    } cases[] = {
        {"C:\\app\\setup.exe", "TRUE", "TRUE"},
        {"C:\\app\\setup.exe", "FALSE", "FALSE"},
        {"C:\\app\\data", "TRUE", "FALSE"},
        {"C:\\app\\data", "FALSE", "TRUE"},
        {"C:\\app\\data\\", "-1", "FALSE"},
        {"C:\\app\\data\\", "0", "TRUE"},
        {"C:\\app\\*.exe", "TRUE", "TRUE"},
        {"C:\\app\\R?ADME.*", "TRUE", "TRUE"},
        {"C:\\app\\*.dll", "TRUE", "FALSE"},
        {"C:\\app\\*", "TRUE", "FALSE"},  // the first entry found, data, is a folder
        {"C:\\missing\\*.exe", "TRUE", "FALSE"},
        {"C:\\a*\\setup.exe", "TRUE", "FALSE"},
        {"C:\\app\\setup.exe\\", "TRUE", "FALSE"},
        {"$APPDIR$setup.exe", "true", "TRUE"},
        {"C:\\\\app\\\\setup.exe", "TRUE", "TRUE"},
        {"\\\\server\\share\\setup.exe", "TRUE", "FALSE"},
        {"", "TRUE", "FALSE"},
        {"", "FALSE", "FALSE"},
    };
    for (const auto& test : cases) {
        run("Does File/Folder Exist", {"FOUND", test.path, test.fileTest});
        EXPECT_EQ(get("FOUND"), test.exists) << test.path << " file test " << test.fileTest;
    }
}

class ReadRegistry : public FileActions {
protected:
    ReadRegistry() {
        sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        // Writes one value of each registry type under the same current-user key, plus the default
        // value under the empty name.
        registry::writeValue(registry::Hive::CurrentUser, key, "Text", registry::Value::string("hello"));
        registry::writeValue(registry::Hive::CurrentUser, key, "", registry::Value::string("default"));
        registry::writeValue(registry::Hive::CurrentUser, key, "AllBits", registry::Value::dword(4294967295u));
        registry::writeValue(registry::Hive::CurrentUser, key, "Small", registry::Value::dword(42));
        registry::writeValue(registry::Hive::CurrentUser, key, "Expand", registry::Value::expandString("%PATH%"));
        registry::writeValue(registry::Hive::CurrentUser, key, "Binary", registry::Value::binary("\x01\x02"));
        registry::writeValue(registry::Hive::CurrentUser, key, "Multi", registry::Value::multiString({"a", "b"}));
        registry::writeValue(registry::Hive::CurrentUser, key, "Wide", registry::Value::qword(7));
        variables_.define("RESULT", "before");
    }

    std::string read(const std::string& root, const std::string& keyPath, const std::string& valueName) {
        // Resets RESULT on every call. The cases that expect "" therefore show that a read stores
        // the empty string rather than leaving the old value.
        variables_.set("RESULT", "before");
        run("Read Registry", {"RESULT", root, keyPath, valueName});
        return get("RESULT");
    }

    static constexpr const char* key = "Software\\Halvecor\\Test";
};

TEST_F(ReadRegistry, StringsAndNumbersAreReadOtherTypesAreEmpty) {
    const struct {
        const char* value;
        const char* result;
    } cases[] = {
        {"Text", "hello"}, {"text", "hello"}, {"", "default"},  {"AllBits", "-1"}, {"Small", "42"},
        {"Expand", ""},    {"Binary", ""},    {"Multi", ""},    {"Wide", ""},      {"Missing", ""},
    };
    for (const auto& test : cases) EXPECT_EQ(read("1", key, test.value), test.result) << test.value;
    EXPECT_EQ(read("1", "Software\\Halvecor\\Missing", "Text"), "");
    // The variable holds a doubled backslash, and the key is still found through it.
    variables_.define("KEY", "Software\\\\Halvecor");
    EXPECT_EQ(read("1", "$KEY$\\Test", "Text"), "hello");
}

TEST_F(ReadRegistry, RootCodesChooseTheKey) {
    const registry::Hive hives[] = {registry::Hive::ClassesRoot, registry::Hive::CurrentUser,
                                    registry::Hive::LocalMachine, registry::Hive::Users,
                                    registry::Hive::CurrentConfig};
    // Codes 0 to 4 select the hives in the order listed above. A value written under one root must
    // be found under that root and no other.
    for (int code = 0; code < 5; ++code) {
        const std::string keyPath = "Software\\Root" + std::to_string(code);
        registry::writeValue(hives[code], keyPath, "Code", registry::Value::string(std::to_string(code)));
        for (int reading = 0; reading < 5; ++reading)
            EXPECT_EQ(read(std::to_string(reading), keyPath, "Code"), reading == code ? std::to_string(code) : "")
                << "written under root " << code << ", read under root " << reading;
    }
    // Root code 2 with the SOFTWARE\Classes prefix finds the value written under root 0.
    EXPECT_EQ(read("2", "SOFTWARE\\Classes\\Software\\Root0", "Code"), "0");  // classes root lies in the machine store
    // Codes outside 0 to 4 read nothing instead of ending the script.
    EXPECT_EQ(read("5", key, "Text"), "");
    EXPECT_EQ(read("-1", key, "Text"), "");
}

TEST_F(ReadRegistry, RootThatIsNoIntegerEndsTheScript) {
    // A root that does not parse as an integer ends the script with ScriptError, and so does an
    // empty root.
    EXPECT_THROW(read("HKCU", key, "Text"), script::ScriptError);
    EXPECT_THROW(read("", key, "Text"), script::ScriptError);
}

// Combines the product registration fixture with the action runner, instead of using FileActions.
class MsiSetupInstalled : public ::testing::Test, protected ProductFixture, public FileActionRunner {};

TEST_F(MsiSetupInstalled, TrueOnlyForAnInstalledProduct) {
    variables_.define("CODE", productCode);
    // Before any registration the product is not installed. The result name is stored upper-cased.
    run("Is MSI Setup Installed", {"$CODE$", "installed"});
    EXPECT_EQ(get("INSTALLED"), "FALSE");

    // A machine-wide registration with the default install state makes the product installed.
    registerProduct(registry::Hive::LocalMachine, INSTALLSTATE_DEFAULT, packageCode);
    run("Is MSI Setup Installed", {"$CODE$", "INSTALLED"});
    EXPECT_EQ(get("INSTALLED"), "TRUE");

    // After a later current-user registration in the advertised state the answer is FALSE again,
    // even though the machine-wide registration was made earlier.
    registerProduct(registry::Hive::CurrentUser, INSTALLSTATE_ADVERTISED, packageCode);
    run("Is MSI Setup Installed", {"$CODE$", "INSTALLED"});
    EXPECT_EQ(get("INSTALLED"), "FALSE");

    // A string that is no product code gives FALSE rather than ending the script.
    run("Is MSI Setup Installed", {"not a product code", "INSTALLED"});
    EXPECT_EQ(get("INSTALLED"), "FALSE");
}

}  // namespace
