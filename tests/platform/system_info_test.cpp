/*
 * Checks the facts the platform layer reports about the running system. These are the Windows
 * version taken from CORVANTA_WINDOWS_VERSION, built-in group membership by number, user and
 * machine names, memory and the executable path. The registered owner and organisation are read
 * from the machine store of the registry.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/registry/registry.h"
#include "tests/support/sandbox.h"

namespace {

TEST(SystemInfoTest, VersionComesFromTheConfiguredText) {
    testsupport::Sandbox sandbox;
    struct Case {
        const char* configured;  // nullptr: not set
        bool ntFamily;
        unsigned major, minor, servicePack;
    };
    // Text that is unset or malformed (letters, one number, four parts, a sign or an empty part)
    // yields 6.1 in the NT family. A third number is the service pack. Major version 4 marks the
    // non-NT family, as with 4.10 and 4.90.
    const Case cases[] = {
        {nullptr, true, 6, 1, 0}, {"6.1", true, 6, 1, 0},      {"5.1.3", true, 5, 1, 3},
        {"10.0", true, 10, 0, 0}, {"4.10", false, 4, 10, 0},   {"4.90", false, 4, 90, 0},
        {"abc", true, 6, 1, 0},   {"6", true, 6, 1, 0},        {"6.1.2.3", true, 6, 1, 0},
        {"6.x", true, 6, 1, 0},   {"-5.1", true, 6, 1, 0},     {"5..1", true, 6, 1, 0},
    };
    for (const Case& c : cases) {
        sandbox.setEnv("CORVANTA_WINDOWS_VERSION", c.configured ? std::optional<std::string>(c.configured) : std::nullopt);
        platform::SystemVersion version = platform::systemVersion();
        std::string label = c.configured ? c.configured : "(unset)";
        EXPECT_EQ(version.ntFamily, c.ntFamily) << label;
        EXPECT_EQ(version.major, c.major) << label;
        EXPECT_EQ(version.minor, c.minor) << label;
        EXPECT_EQ(version.servicePack, c.servicePack) << label;
    }
}

TEST(SystemInfoTest, BuiltInGroups) {
    // Group 544 follows whether the process runs as root, and 545 holds for the running user
    // whoever it is. Groups 0 and 548 do not match.
    EXPECT_EQ(platform::isInGroup(544), ::geteuid() == 0);
    EXPECT_EQ(platform::isAdministrator(), ::geteuid() == 0);
    EXPECT_TRUE(platform::isInGroup(545));
    EXPECT_FALSE(platform::isInGroup(0));
    EXPECT_FALSE(platform::isInGroup(548));
}

TEST(SystemInfoTest, MachineAndUserFacts) {
    EXPECT_FALSE(platform::userName().empty());
    // The computer name is kept to at most 15 characters.
    EXPECT_LE(platform::computerName().size(), 15u);
    EXPECT_FALSE(platform::computerName().empty());
    EXPECT_EQ(platform::userDomain().find("(none)"), std::string::npos);
    EXPECT_GT(platform::totalPhysicalMemory(), 0u);
    std::string program = platform::executablePathNative();
    EXPECT_EQ(program.front(), '/');
    EXPECT_NE(program.find("test_platform"), std::string::npos) << program;
}

TEST(SystemInfoTest, RegisteredOwnerAndOrganisationComeFromTheMachineStore) {
    testsupport::Sandbox sandbox;
    // A fresh sandbox has no organisation written, so the empty answer is checked before the
    // root-only part.
    EXPECT_EQ(platform::registeredOrganization(), "");
    if (::geteuid() != 0) GTEST_SKIP() << "the machine store is writable by root only";
    namespace reg = platform::registry;
    const char* key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    reg::writeValue(reg::Hive::LocalMachine, key, "RegisteredOwner", reg::Value::string("Ada Owner"));
    reg::writeValue(reg::Hive::LocalMachine, key, "RegisteredOrganization", reg::Value::string("Halvecor"));
    EXPECT_EQ(platform::registeredOwner(), "Ada Owner");
    EXPECT_EQ(platform::registeredOrganization(), "Halvecor");
}

}  // namespace
