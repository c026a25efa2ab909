#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
namespace reg = platform::registry;
using namespace std::string_literals;

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    RegistryStoreTest() { sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1"); }

    template <class Action>
    static void expectError(Action action, reg::ErrorKind kind, const std::string& message) {
        try {
            action();
            ADD_FAILURE() << "no error, expected: " << message;
        } catch (const reg::RegistryError& error) {
            EXPECT_EQ(error.kind(), kind) << error.what();
            EXPECT_EQ(error.what(), message);
        }
    }

    testsupport::Sandbox sandbox_;
};

TEST_F(RegistryStoreTest, EveryTypeRoundTripsInEveryHive) {
    const std::vector<std::pair<std::string, reg::Value>> values = {
        {"Text", reg::Value::string("Grüße, \"quoted\" \\ back")},
        {"Empty", reg::Value::string("")},
        {"Expand", reg::Value::expandString("%ProgramFiles%\\App")},
        {"Number", reg::Value::dword(0xDEADBEEF)},
        {"Wide", reg::Value::qword(0x1122334455667788ULL)},
        {"Bytes", reg::Value::binary("\x00\xFF\x00\x7F"s)},
        {"EmptyBytes", reg::Value::binary("")},
        {"List", reg::Value::multiString({"a", "b c", ""})},
        {"Nothing", reg::Value{reg::ValueType::None, "\x01"s}},
    };
    for (reg::Hive hive : {reg::Hive::CurrentUser, reg::Hive::LocalMachine, reg::Hive::Users, reg::Hive::CurrentConfig}) {
        for (const auto& [name, value] : values) reg::writeValue(hive, "Software\\Round", name, value);
        for (const auto& [name, value] : values) {
            std::optional<reg::Value> read = reg::readValue(hive, "Software\\Round", name);
            ASSERT_TRUE(read) << reg::hiveName(hive) << " " << name;
            EXPECT_EQ(read->type, value.type) << reg::hiveName(hive) << " " << name;
            EXPECT_EQ(read->data, value.data) << reg::hiveName(hive) << " " << name;
        }
    }
    reg::writeValue(reg::Hive::CurrentUser, "Software\\Round", "Number", reg::Value::string("now text"));
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "Software\\Round", "Number")->type, reg::ValueType::String);
}

TEST_F(RegistryStoreTest, NamesIgnoreAsciiCaseAndKeepTheCaseFirstWritten) {
    reg::createKey(reg::Hive::CurrentUser, "Software\\Vendor\\App");
    reg::writeValue(reg::Hive::CurrentUser, "SOFTWARE\\vendor\\APP", "InstallDir", reg::Value::string("one"));
    reg::writeValue(reg::Hive::CurrentUser, "software\\VENDOR\\app", "INSTALLDIR", reg::Value::string("two"));

    EXPECT_EQ(reg::subkeyNames(reg::Hive::CurrentUser, "SOFTWARE"), std::vector<std::string>{"Vendor"});
    EXPECT_EQ(reg::subkeyNames(reg::Hive::CurrentUser, "software\\vendor"), std::vector<std::string>{"App"});
    EXPECT_EQ(reg::valueNames(reg::Hive::CurrentUser, "Software\\Vendor\\App"), std::vector<std::string>{"InstallDir"});
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "Software\\Vendor\\App", "installdir")->asString(), "two");

    // Only ASCII letters fold: "Ä" and "ä" are different names.
    reg::createKey(reg::Hive::CurrentUser, "Software\\Ä");
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "Software\\ä"));
}

TEST_F(RegistryStoreTest, StrayBackslashesAreIgnored) {
    reg::writeValue(reg::Hive::CurrentUser, "\\Software\\\\Tidy\\", "V", reg::Value::dword(1));
    EXPECT_TRUE(reg::keyExists(reg::Hive::CurrentUser, "Software\\Tidy"));
    EXPECT_EQ(reg::subkeyNames(reg::Hive::CurrentUser, "Software"), std::vector<std::string>{"Tidy"});

}

TEST_F(RegistryStoreTest, DefaultValueHasTheEmptyName) {
    reg::createKey(reg::Hive::CurrentUser, "Software\\D");
    EXPECT_FALSE(reg::readValue(reg::Hive::CurrentUser, "Software\\D", ""));
    reg::writeValue(reg::Hive::CurrentUser, "Software\\D", "", reg::Value::string("default"));
    reg::writeValue(reg::Hive::CurrentUser, "Software\\D", "Named", reg::Value::string("named"));
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "Software\\D", "")->asString(), "default");
    EXPECT_EQ(reg::valueNames(reg::Hive::CurrentUser, "Software\\D"), (std::vector<std::string>{"", "Named"}));
}

TEST_F(RegistryStoreTest, ClassesRootIsTheMachineSoftwareClassesKey) {
    reg::writeValue(reg::Hive::ClassesRoot, ".kel", "", reg::Value::string("Corvanta.Setup"));
    EXPECT_EQ(reg::readValue(reg::Hive::LocalMachine, "software\\CLASSES\\.KEL", "")->asString(), "Corvanta.Setup");
    reg::writeValue(reg::Hive::LocalMachine, "SOFTWARE\\Classes\\Corvanta.Setup", "", reg::Value::string("Setup"));
    EXPECT_EQ(reg::subkeyNames(reg::Hive::ClassesRoot, ""), (std::vector<std::string>{".kel", "Corvanta.Setup"}));

    reg::deleteKey(reg::Hive::ClassesRoot, ".kel");
    EXPECT_FALSE(reg::keyExists(reg::Hive::LocalMachine, "SOFTWARE\\Classes\\.kel"));
    EXPECT_TRUE(fs::exists(reg::machineStorePath()));
    EXPECT_FALSE(fs::exists(reg::userStorePath())) << "HKEY_CLASSES_ROOT lives in the machine store";
}

TEST_F(RegistryStoreTest, HivesDoNotShareKeys) {
    reg::writeValue(reg::Hive::CurrentUser, "Software\\Same", "Where", reg::Value::string("user"));
    reg::writeValue(reg::Hive::Users, "Software\\Same", "Where", reg::Value::string("users"));
    EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "Software\\Same", "Where")->asString(), "user");
    EXPECT_EQ(reg::readValue(reg::Hive::Users, "Software\\Same", "Where")->asString(), "users");
    EXPECT_FALSE(reg::keyExists(reg::Hive::LocalMachine, "Software\\Same"));
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentConfig, "Software\\Same"));
    EXPECT_EQ(reg::machineStorePath(), sandbox_.root() + "/var/lib/corvanta/registry.db");
    EXPECT_EQ(reg::userStorePath(), sandbox_.home() + "/.local/share/corvanta/registry.db");
}

TEST_F(RegistryStoreTest, SubkeysListByNameAndValuesInTheOrderFirstWritten) {
    for (const char* name : {"beta", "Alpha", "gamma", "Delta"}) reg::createKey(reg::Hive::CurrentUser, "Order\\"s + name);
    EXPECT_EQ(reg::subkeyNames(reg::Hive::CurrentUser, "Order"),
              (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    for (const char* name : {"z", "a", "m"}) reg::writeValue(reg::Hive::CurrentUser, "Order", name, reg::Value::dword(1));
    reg::writeValue(reg::Hive::CurrentUser, "Order", "Z", reg::Value::dword(2));
    EXPECT_EQ(reg::valueNames(reg::Hive::CurrentUser, "Order"), (std::vector<std::string>{"z", "a", "m"}));
}

TEST_F(RegistryStoreTest, DeletingValuesAndWholeKeyTrees) {
    reg::writeValue(reg::Hive::CurrentUser, "App\\Keep", "V", reg::Value::dword(1));
    reg::writeValue(reg::Hive::CurrentUser, "App\\Gone", "V", reg::Value::dword(2));
    reg::writeValue(reg::Hive::CurrentUser, "App\\Gone\\Deep\\Deeper", "W", reg::Value::dword(3));
    reg::writeValue(reg::Hive::CurrentUser, "App\\Gone", "Other", reg::Value::dword(4));

    reg::deleteValue(reg::Hive::CurrentUser, "app\\gone", "other");
    EXPECT_EQ(reg::valueNames(reg::Hive::CurrentUser, "App\\Gone"), std::vector<std::string>{"V"});

    reg::deleteKey(reg::Hive::CurrentUser, "APP\\GONE");
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "App\\Gone"));
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "App\\Gone\\Deep\\Deeper"));
    EXPECT_EQ(reg::subkeyNames(reg::Hive::CurrentUser, "App"), std::vector<std::string>{"Keep"});
    reg::createKey(reg::Hive::CurrentUser, "App\\Gone\\Deep\\Deeper");
    EXPECT_TRUE(reg::valueNames(reg::Hive::CurrentUser, "App\\Gone\\Deep\\Deeper").empty())
        << "the values went with their keys";
}

TEST_F(RegistryStoreTest, DeletingWhatIsMissingNamesIt) {
    reg::createKey(reg::Hive::CurrentUser, "Software\\Present");
    expectError([] { reg::deleteKey(reg::Hive::CurrentUser, "Software\\X"); }, reg::ErrorKind::NotFound,
                "Registry key not found: HKEY_CURRENT_USER\\Software\\X");
    expectError([] { reg::deleteValue(reg::Hive::CurrentUser, "Software\\X", "V"); }, reg::ErrorKind::NotFound,
                "Registry key not found: HKEY_CURRENT_USER\\Software\\X");
    expectError([] { reg::deleteValue(reg::Hive::CurrentUser, "Software\\Present", "V"); }, reg::ErrorKind::NotFound,
                "Registry value not found: HKEY_CURRENT_USER\\Software\\Present\\V");
    expectError([] { reg::deleteValue(reg::Hive::ClassesRoot, "Missing", ""); }, reg::ErrorKind::NotFound,
                "Registry key not found: HKEY_CLASSES_ROOT\\Missing");
    expectError([] { reg::deleteValue(reg::Hive::ClassesRoot, "", "V"); }, reg::ErrorKind::NotFound,
                "Registry value not found: HKEY_CLASSES_ROOT\\V");
    expectError([] { reg::deleteKey(reg::Hive::CurrentUser, "\\"); }, reg::ErrorKind::InvalidArgument,
                "Cannot delete the root of a hive: HKEY_CURRENT_USER");
    expectError([] { reg::deleteKey(reg::Hive::ClassesRoot, ""); }, reg::ErrorKind::InvalidArgument,
                "Cannot delete the root of a hive: HKEY_CLASSES_ROOT");
    EXPECT_TRUE(reg::keyExists(reg::Hive::CurrentUser, "Software\\Present"));
}

TEST_F(RegistryStoreTest, AMissingStoreReadsAsEmptyAndIsNotCreatedByReading) {
    EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "Software"));
    EXPECT_TRUE(reg::keyExists(reg::Hive::ClassesRoot, "\\")) << "a hive always exists";
    EXPECT_FALSE(reg::readValue(reg::Hive::LocalMachine, "Software", "V"));
    EXPECT_TRUE(reg::subkeyNames(reg::Hive::ClassesRoot, "").empty());
    EXPECT_TRUE(reg::valueNames(reg::Hive::Users, "").empty());
    EXPECT_FALSE(fs::exists(reg::machineStorePath()));
    EXPECT_FALSE(fs::exists(reg::userStorePath()));
}

TEST_F(RegistryStoreTest, QuotesAndWildcardCharactersAreOrdinaryCharacters) {
    const std::vector<std::string> names = {"50%_off", "O'Brien \"Q\"", "x'); DROP TABLE keys; --", "a_c", "[*]?"};
    for (const std::string& name : names) reg::writeValue(reg::Hive::CurrentUser, "Hostile\\" + name, name, reg::Value::string(name));

    for (const std::string& name : names) EXPECT_EQ(reg::readValue(reg::Hive::CurrentUser, "Hostile\\" + name, name)->asString(), name);
    for (const char* lookalike : {"50xyoff", "50%yoff", "50x_off", "abc", "50%", "%", "_"})
        EXPECT_FALSE(reg::keyExists(reg::Hive::CurrentUser, "Hostile\\"s + lookalike)) << lookalike;
    EXPECT_FALSE(reg::readValue(reg::Hive::CurrentUser, "Hostile\\a_c", "abc"));
    EXPECT_EQ(reg::subkeyNames(reg::Hive::CurrentUser, "Hostile").size(), names.size());
}

TEST_F(RegistryStoreTest, BadNamesAndSizesAreRefusedWithoutChanges) {
    const std::string longest(255, 'k');
    reg::createKey(reg::Hive::CurrentUser, "Limits\\" + longest);
    EXPECT_TRUE(reg::keyExists(reg::Hive::CurrentUser, "Limits\\" + longest));

    auto expectInvalid = [](auto action) {
        try {
            action();
            ADD_FAILURE() << "accepted";
        } catch (const reg::RegistryError& error) {
            EXPECT_EQ(error.kind(), reg::ErrorKind::InvalidArgument) << error.what();
        }
    };
    expectInvalid([&] { reg::createKey(reg::Hive::CurrentUser, "Limits\\" + longest + "k"); });
    expectInvalid([] { reg::createKey(reg::Hive::CurrentUser, "Limits\\a\0b"s); });
    expectInvalid([] { reg::writeValue(reg::Hive::CurrentUser, "Limits", "a\0b"s, reg::Value::dword(1)); });
    expectInvalid([] { reg::writeValue(reg::Hive::CurrentUser, "Limits", std::string(16384, 'v'), reg::Value::dword(1)); });
    expectInvalid([] { reg::writeValue(reg::Hive::CurrentUser, "Limits", "N", reg::Value{reg::ValueType::DWord, "\x01"s}); });
    expectInvalid([] { reg::writeValue(reg::Hive::CurrentUser, "Limits", "N", reg::Value{reg::ValueType::QWord, "1234"s}); });
    EXPECT_EQ(reg::subkeyNames(reg::Hive::CurrentUser, "Limits"), std::vector<std::string>{longest});
    EXPECT_TRUE(reg::valueNames(reg::Hive::CurrentUser, "Limits").empty());
}

TEST_F(RegistryStoreTest, AFileThatIsNoRegistryIsAStoreFailureNamingIt) {
    sandbox_.writeFile(reg::userStorePath(), "this is not a database, just some text of sufficient length......");
    for (auto action : std::vector<std::function<void()>>{
             [] { reg::keyExists(reg::Hive::CurrentUser, "Software"); },
             [] { reg::writeValue(reg::Hive::CurrentUser, "Software", "V", reg::Value::dword(1)); }}) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const reg::RegistryError& error) {
            EXPECT_EQ(error.kind(), reg::ErrorKind::StoreFailure);
            EXPECT_NE(std::string(error.what()).find(reg::userStorePath()), std::string::npos) << error.what();
        }
    }
}

}  // namespace
