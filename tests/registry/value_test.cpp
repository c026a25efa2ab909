/*
 * Checks how registry Values encode their data and how the typed readers interpret it, along with
 * hive name parsing and key display names. Numbers are stored as little-endian bytes in data,
 * multi-strings as NUL-terminated strings one after another, and a reader that does not fit the
 * value's type returns 0 or an empty result.
 */
#include <gtest/gtest.h>

#include "platform/registry/registry.h"

namespace reg = platform::registry;
using namespace std::string_literals;

namespace {

TEST(RegistryValue, NumbersAreLittleEndianAndReadOnlyFromTheirTypes) {
    // The lowest byte comes first: 0x0A0B0C0D is stored as 0D 0C 0B 0A.
    EXPECT_EQ(reg::Value::dword(0x0A0B0C0D).data, "\x0D\x0C\x0B\x0A"s);
    EXPECT_EQ(reg::Value::qword(0x0102030405060708ULL).data, "\x08\x07\x06\x05\x04\x03\x02\x01"s);
    EXPECT_EQ(reg::Value::dword(0xFFFFFFFF).asDWord(), 0xFFFFFFFFu);
    EXPECT_EQ(reg::Value::qword(0xFFFFFFFFFFFFFFFFULL).asQWord(), 0xFFFFFFFFFFFFFFFFULL);
    // A binary value of exactly 4 bytes reads as a DWORD, but a 2-byte one gives 0. A DWORD widens
    // to a QWORD, while a QWORD does not narrow to a DWORD even when it is small.
    EXPECT_EQ(reg::Value::binary("\x01\x00\x00\x00"s).asDWord(), 1u) << "a 4-byte binary reads as a number";
    EXPECT_EQ(reg::Value::dword(7).asQWord(), 7u);

    // Text is not parsed as a number: "12" reads as 0.
    EXPECT_EQ(reg::Value::string("12").asDWord(), 0u);
    EXPECT_EQ(reg::Value::binary("\x01\x02"s).asDWord(), 0u);
    EXPECT_EQ(reg::Value::qword(5).asDWord(), 0u);
    EXPECT_EQ(reg::Value::dword(5).asString(), "");
}

TEST(RegistryValue, TextsAndMultiStrings) {
    reg::Value multi = reg::Value::multiString({"one", "", "three"});
    EXPECT_EQ(multi.type, reg::ValueType::MultiString);
    // Every string, including the empty one, is followed by a NUL. asString returns only the first
    // of them.
    EXPECT_EQ(multi.data, "one\0\0three\0"s);
    EXPECT_EQ(multi.asMultiString(), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(multi.asString(), "one");
    EXPECT_TRUE(reg::Value::multiString({}).asMultiString().empty());
    // A value built directly from data without a final NUL still yields both strings.
    EXPECT_EQ((reg::Value{reg::ValueType::MultiString, "a\0b"s}).asMultiString(),
              (std::vector<std::string>{"a", "b"}))
        << "a last string without its NUL still counts";

    // References such as %TEMP% are kept as written; only the type marks the value as expandable.
    EXPECT_EQ(reg::Value::expandString("%TEMP%\\x").asString(), "%TEMP%\\x");
    EXPECT_EQ(reg::Value::expandString("%TEMP%").type, reg::ValueType::ExpandString);
    // A plain string reads as a one-element list, and a number reads as an empty list.
    EXPECT_EQ(reg::Value::string("a").asMultiString(), std::vector<std::string>{"a"});
    EXPECT_TRUE(reg::Value::dword(1).asMultiString().empty());
}

TEST(RegistryHive, NamesInBothFormsAndAnyCase) {
    struct Case {
        const char* name;
        std::optional<reg::Hive> hive;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE", reg::Hive::LocalMachine}, {"hklm", reg::Hive::LocalMachine},
        {"HKCU", reg::Hive::CurrentUser},                {"hkey_current_user", reg::Hive::CurrentUser},
        {"HKCR", reg::Hive::ClassesRoot},                {"HKU", reg::Hive::Users},
        {"HKEY_CURRENT_CONFIG", reg::Hive::CurrentConfig}, {"HKCC", reg::Hive::CurrentConfig},
        {"HKEY_LOCAL_MACHINEX", std::nullopt},           {"", std::nullopt},
        {"HKLM\\Software", std::nullopt},
    };
    // Long and short hive names match in any letter case. A name with extra characters, an empty
    // name, or a name followed by a key path gives nullopt.
    for (const Case& c : cases) EXPECT_EQ(reg::hiveFromName(c.name), c.hive) << c.name;
    EXPECT_EQ(reg::hiveName(reg::Hive::ClassesRoot), "HKEY_CLASSES_ROOT");
    // The C++ literal is \\S-1\\Software\, so leading backslashes are dropped, doubled ones
    // collapse, and the trailing one goes, giving HKEY_USERS\S-1\Software.
    EXPECT_EQ(reg::keyDisplayName(reg::Hive::Users, "\\\\S-1\\\\Software\\"), "HKEY_USERS\\S-1\\Software");
}

}  // namespace
