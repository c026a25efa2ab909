#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/key_access.h"
#include "platform/registry/registry.h"
#include "tests/registry/kelreg_runner.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;
using namespace std::string_literals;

namespace {

class KelregTest : public ::testing::Test {
protected:
    KelregTest() { sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    testsupport::ProgramRun kelreg(const std::vector<std::string>& arguments) {
        return testsupport::runKelreg(sandbox_, arguments);
    }
    // Runs a command that must succeed silently on stderr.
    std::string ok(const std::vector<std::string>& arguments) {
        testsupport::ProgramRun run = kelreg(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return run.out;
    }

    testsupport::Sandbox sandbox_;
};

TEST_F(KelregTest, SetStoresEachTypeAndQueryShowsIt) {
    struct Case {
        std::vector<std::string> typeAndData;
        reg::Value stored;
        std::string shown;
    } cases[] = {
        {{"REG_SZ", "hello world"}, reg::Value::string("hello world"), "REG_SZ    hello world"},
        {{"REG_SZ"}, reg::Value::string(""), "REG_SZ    "},
        {{"reg_expand_sz", "%HOME%\\x"}, reg::Value::expandString("%HOME%\\x"), "REG_EXPAND_SZ    %HOME%\\x"},
        {{"REG_DWORD", "10"}, reg::Value::dword(10), "REG_DWORD    0xa"},
        {{"REG_DWORD", "0xFFFFFFFF"}, reg::Value::dword(0xFFFFFFFF), "REG_DWORD    0xffffffff"},
        {{"REG_QWORD", "4294967296"}, reg::Value::qword(4294967296ULL), "REG_QWORD    0x100000000"},
        {{"REG_BINARY", "01ff"}, reg::Value::binary("\x01\xFF"s), "REG_BINARY    01FF"},
        {{"REG_BINARY", "01 ff", "00,7f"}, reg::Value::binary("\x01\xFF\x00\x7F"s), "REG_BINARY    01FF007F"},
        {{"REG_MULTI_SZ", "a", "b c"}, reg::Value::multiString({"a", "b c"}), "REG_MULTI_SZ    a\\0b c"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"set", "HKCU\\Software\\Types", "V"};
        arguments.insert(arguments.end(), c.typeAndData.begin(), c.typeAndData.end());
        ok(arguments);
        std::optional<reg::Value> stored = reg::readValue(reg::Hive::CurrentUser, "Software\\Types", "V");
        ASSERT_TRUE(stored) << c.typeAndData[0];
        EXPECT_EQ(stored->type, c.stored.type) << c.typeAndData[0];
        EXPECT_EQ(stored->data, c.stored.data) << c.typeAndData[0];
        EXPECT_EQ(ok({"query", "hkey_current_user\\software\\TYPES", "v"}),
                  "HKEY_CURRENT_USER\\software\\TYPES\n    v    " + c.shown + "\n")
            << "names show as given";
    }
}

TEST_F(KelregTest, QueryListsValuesThenSubkeys) {
    ok({"set", "HKLM\\Software\\Demo", "@", "REG_SZ", "Demo app"});
    ok({"set", "HKLM\\Software\\Demo", "Count", "REG_DWORD", "3"});
    ok({"set", "HKLM\\Software\\Demo\\Sub", "", "REG_SZ", "x"});
    reg::createKey(reg::Hive::LocalMachine, "Software\\Demo\\Another");
    EXPECT_EQ(ok({"query", "HKLM\\Software\\Demo"}),
              "HKEY_LOCAL_MACHINE\\Software\\Demo\n"
              "    (Default)    REG_SZ    Demo app\n"
              "    Count    REG_DWORD    0x3\n"
              "\n"
              "HKEY_LOCAL_MACHINE\\Software\\Demo\\Another\n"
              "HKEY_LOCAL_MACHINE\\Software\\Demo\\Sub\n");
    EXPECT_EQ(ok({"query", "HKCR"}), "HKEY_CLASSES_ROOT\n") << "an existing hive with nothing in it";
}

TEST_F(KelregTest, ExportWritesRegFileText) {
    ok({"set", "HKCU\\Software\\Demo", "@", "REG_SZ", "Demo app"});
    ok({"set", "HKCU\\Software\\Demo", "Path", "REG_SZ", "C:\\Program Files\\\"Demo\""});
    ok({"set", "HKCU\\Software\\Demo", "Count", "REG_DWORD", "10"});
    ok({"set", "HKCU\\Software\\Demo", "Big", "REG_QWORD", "0x100000000"});
    ok({"set", "HKCU\\Software\\Demo", "Blob", "REG_BINARY", "01 ff"});
    ok({"set", "HKCU\\Software\\Demo", "Home", "REG_EXPAND_SZ", "%HOME%é"});
    ok({"set", "HKCU\\Software\\Demo", "List", "REG_MULTI_SZ", "a", "b"});
    ok({"set", "HKCU\\Software\\Demo\\Sub", "Name", "REG_SZ", "x"});
    reg::writeValue(reg::Hive::CurrentUser, "Software\\Demo\\Sub", "Lines", reg::Value::string("a\nb"));
    reg::writeValue(reg::Hive::CurrentUser, "Software\\Demo\\Sub", "Odd", reg::Value::expandString("\xff\xF0\x9F\x98\x80"));

    EXPECT_EQ(ok({"export", "HKCU\\Software\\Demo"}),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Demo]\n"
              "@=\"Demo app\"\n"
              "\"Path\"=\"C:\\\\Program Files\\\\\\\"Demo\\\"\"\n"
              "\"Count\"=dword:0000000a\n"
              "\"Big\"=hex(b):00,00,00,00,01,00,00,00\n"
              "\"Blob\"=hex:01,ff\n"
              "\"Home\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,e9,00,00,00\n"
              "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Demo\\Sub]\n"
              "\"Name\"=\"x\"\n"
              "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
              "\"Odd\"=hex(2):ff,00,3d,d8,00,de,00,00\n");
}

TEST_F(KelregTest, ExportWrapsLongHexLinesAsRegeditDoes) {
    reg::writeValue(reg::Hive::CurrentUser, "Long", "Bytes", reg::Value::binary(std::string(100, '\x5a')));
    std::string text = ok({"export", "HKCU\\Long"});
    std::string joined;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 80u) << line;
        start = end + 1;
    }
    for (std::size_t at; (at = text.find("\\\n  ")) != std::string::npos;) text.erase(at, 4);
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += i ? ",5a" : "5a";
    EXPECT_NE(text.find("\"Bytes\"=hex:" + bytes + "\n"), std::string::npos) << text;
}

TEST_F(KelregTest, DeleteRemovesAValueOrAWholeKey) {
    ok({"set", "HKCU\\Software\\Gone\\Deep", "V", "REG_DWORD", "1"});
    ok({"set", "HKCU\\Software\\Gone", "W", "REG_DWORD", "1"});
    ok({"set", "HKCU\\Software\\Gone", "@", "REG_DWORD", "1"});
    ok({"delete", "HKCU\\Software\\Gone", "w"});
    ok({"delete", "HKCU\\Software\\Gone", "@"});
    EXPECT_TRUE(reg::valueNames(reg::Hive::CurrentUser, "Software\\Gone").empty());
    ok({"delete", "HKCU\\Software\\Gone"});
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "Software\\Gone\\Deep"));
    EXPECT_TRUE(reg::keyExists(reg::Hive::CurrentUser, "Software"));
}

TEST_F(KelregTest, FailuresExitNonZeroWithAMessage) {
    ok({"set", "HKCU\\Software\\Present", "V", "REG_SZ", "x"});
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"query", "HKCU\\Software\\Missing"}, 1, "kelreg: Registry key not found: HKEY_CURRENT_USER\\Software\\Missing\n"},
        {{"query", "HKCU\\Software\\Present", "W"}, 1,
         "kelreg: Registry value not found: HKEY_CURRENT_USER\\Software\\Present\\W\n"},
        {{"export", "HKLM\\Nothing"}, 1, "kelreg: Registry key not found: HKEY_LOCAL_MACHINE\\Nothing\n"},
        {{"acl", "HKLM\\Nothing"}, 1, "kelreg: Registry key not found: HKEY_LOCAL_MACHINE\\Nothing\n"},
        {{"acl"}, 2, "kelreg: wrong number of arguments for \"acl\""},
        {{"delete", "HKCU\\Software\\Missing"}, 1, "kelreg: Registry key not found: HKEY_CURRENT_USER\\Software\\Missing\n"},
        {{"delete", "HKCU\\Software\\Present", "W"}, 1,
         "kelreg: Registry value not found: HKEY_CURRENT_USER\\Software\\Present\\W\n"},
        {{"set", "HKCU\\X", "V", "REG_WORD", "1"}, 2, "kelreg: unknown value type \"REG_WORD\""},
        {{"set", "HKCU\\X", "V", "REG_DWORD", "12x"}, 2, "kelreg: bad REG_DWORD number \"12x\""},
        {{"set", "HKCU\\X", "V", "REG_DWORD", "4294967296"}, 2, "kelreg: bad REG_DWORD number \"4294967296\""},
        {{"set", "HKCU\\X", "V", "REG_DWORD", "-1"}, 2, "kelreg: bad REG_DWORD number \"-1\""},
        {{"set", "HKCU\\X", "V", "REG_DWORD"}, 2, "kelreg: REG_DWORD takes exactly one number"},
        {{"set", "HKCU\\X", "V", "REG_QWORD", "0x"}, 2, "kelreg: bad REG_QWORD number \"0x\""},
        {{"set", "HKCU\\X", "V", "REG_BINARY", "01f"}, 2, "kelreg: bad REG_BINARY data: an odd number of hex digits"},
        {{"set", "HKCU\\X", "V", "REG_BINARY", "0g"}, 2, "kelreg: bad REG_BINARY data \"0g\": not a hex digit"},
        {{"set", "HKCU\\X", "V", "REG_SZ", "a", "b"}, 2, "kelreg: REG_SZ takes one text"},
        {{"set", "HKXX\\X", "V", "REG_SZ", "a"}, 2, "kelreg: unknown hive \"HKXX\" in key \"HKXX\\X\""},
        {{"set", "HKCU\\X", "V"}, 2, "kelreg: set needs a key, a value name and a type"},
        {{"query"}, 2, "kelreg: wrong number of arguments for \"query\""},
        {{"export", "HKCU", "extra"}, 2, "kelreg: wrong number of arguments for \"export\""},
        {{"delete", "HKCU"}, 2, "kelreg: Cannot delete the root of a hive: HKEY_CURRENT_USER"},
        {{"frobnicate"}, 2, "kelreg: unknown command \"frobnicate\""},
        {{}, 2, "Usage:"},
    };
    for (const Case& c : cases) {
        testsupport::ProgramRun run = kelreg(c.arguments);
        std::string shown = c.arguments.empty() ? "<none>" : c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << ": " << run.err;
        EXPECT_EQ(run.err.find(c.message), 0u) << shown << ": " << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "X")) << "nothing was written by a refused set";
}

TEST_F(KelregTest, WritingAReadOnlyMachineStoreIsAccessDenied) {
    sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "0");
    testsupport::ProgramRun run = kelreg({"set", "HKLM\\Software\\X", "V", "REG_DWORD", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kelreg: Access denied: cannot write HKEY_LOCAL_MACHINE\\Software\\X\\V\n");
    EXPECT_FALSE(fs::exists(reg::machineStorePath()));
}

TEST_F(KelregTest, AclPrintsTheKeysListOneEntryALine) {
    namespace sec = platform::security;
    EXPECT_EQ(ok({"acl", "HKCU"}), "HKEY_CURRENT_USER\n    no list (unrestricted)\n") << "a hive's root key always exists";
    ok({"set", "HKCU\\Software\\Guarded", "V", "REG_SZ", "x"});
    EXPECT_EQ(ok({"acl", "hkcu\\software\\guarded"}), "HKEY_CURRENT_USER\\software\\guarded\n    no list (unrestricted)\n");
    reg::setKeyAccessList(reg::Hive::CurrentUser, "Software\\Guarded",
                          sec::AccessList::of({{sec::everyone(), sec::masks::read, sec::inheritToFilesAndFolders},
                                               {sec::currentUser(), sec::masks::full, 0}}));
    EXPECT_EQ(ok({"acl", "HKEY_CURRENT_USER\\Software\\Guarded"}),
              "HKEY_CURRENT_USER\\Software\\Guarded\n    Everyone: read (inherited)\n    " +
                  sec::currentUser().displayName() + ": full\n");
    reg::setKeyAccessList(reg::Hive::CurrentUser, "Software\\Guarded", sec::AccessList::denyingEverybody());
    EXPECT_EQ(ok({"acl", "HKCU\\Software\\Guarded"}),
              "HKEY_CURRENT_USER\\Software\\Guarded\n    empty list (nobody has access)\n");
}

TEST_F(KelregTest, HelpGoesToStandardOutput) {
    testsupport::ProgramRun run = kelreg({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("Usage:", 0), 0u);
    EXPECT_NE(run.out.find("REG_MULTI_SZ"), std::string::npos);
    EXPECT_NE(run.out.find("kelreg acl <KEY>"), std::string::npos);
}

}  // namespace
