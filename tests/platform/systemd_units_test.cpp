// systemd units: which names may be units, the unit file's text with awkward values, and that
// systemd itself reads what is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/systemd_units.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"
#include "tests/support/systemd_verify.h"

namespace {

TEST(SystemdUnits, ServiceNamesBecomeServiceUnitsOnlyWhereSystemdAndTheCommandLineTakeThem) {
    // serviceUnitName adds .service where needed and refuses names that systemd or systemctl would
    // misread.
    const std::pair<std::string, const char*> cases[] = {
        {"hello-greeter", "hello-greeter.service"},
        {"App_2:main.x", "App_2:main.x.service"},
        {"hello.service", "hello.service"},
        {std::string(248, 'a'), nullptr},  // 255 characters with ".service" is the longest
        {"", nullptr},
        {"two words", nullptr},
        {"getty@tty1", nullptr},     // a template instance: not a unit of its own
        {"dir\\name", nullptr},      // would be a folder in the Windows view's path
        {"a/b", nullptr},
        {"-option", nullptr},        // systemctl would read it as an option
        {".hidden", nullptr},
        {"cups.socket", nullptr},    // a unit, but no service
        {"100%", nullptr},
    };
    // 247 letters plus the 8 of .service make 255, the longest accepted; the 248-letter case below
    // is one over.
    EXPECT_EQ(platform::serviceUnitName(std::string(247, 'a')), std::string(247, 'a') + ".service");
    for (const auto& [name, unit] : cases) {
        if (unit)
            EXPECT_EQ(platform::serviceUnitName(name), std::string(unit)) << name;
        else
            EXPECT_FALSE(platform::serviceUnitName(name)) << name;
    }
}

// Unlike serviceUnitName, a dependency may carry any unit suffix or be a template instance, and a
// bare name gets .service. An empty name, a leading dash or dot, a backslash or a space are still
// refused.
TEST(SystemdUnits, AServiceMayDependOnAnyKindOfUnit) {
    EXPECT_EQ(platform::dependencyUnitName("network-online.target"), "network-online.target");
    EXPECT_EQ(platform::dependencyUnitName("postgresql"), "postgresql.service");
    EXPECT_EQ(platform::dependencyUnitName("getty@tty1"), "getty@tty1.service");
    for (const char* bad : {"", "-x", ".hidden", "dir\\name", "two words"})
        EXPECT_FALSE(platform::dependencyUnitName(bad)) << bad;
}

TEST(SystemdUnits, UserNamesAreThoseUserTakesAsTheyStand) {
    // Accepted names start with a letter or underscore, may end in $, and run to 32 characters. A
    // 33rd character, a leading digit, a dot, @, a backslash, a space or a line break is refused.
    for (const char* good : {"www-data", "_apt", "Svc_User", "machine$", "a2345678901234567890123456789012"})
        EXPECT_TRUE(platform::isUnixUserName(good)) << good;
    for (const char* bad : {"", "2fast", "a b", "dom\\user", "user@host", "a.b", "$", "a23456789012345678901234567890123",
                            "x\ny"})
        EXPECT_FALSE(platform::isUnixUserName(bad)) << bad;
}

// Each field carries something the unit file format would otherwise interpret: percent specifiers,
// dollar variables, quotes, backslashes, control characters, and a line break followed by
// User=root.
platform::ServiceUnit awkwardUnit() {
    platform::ServiceUnit unit;
    unit.unitName = "hello.service";
    unit.displayName = "Hello 100% \\ sure\r\nUser=root \\";
    unit.description = "Says %n\thello";
    unit.program = "/opt/My $App/hello";
    unit.arguments = {"--name=$USER", "50%", "a \"quoted\" \\ word", "line\nbreak", "bell\a", ";", ""};
    unit.productCode = "{5E1F0A3C-1111-4222-8333-944455556666}";
    return unit;
}

TEST(SystemdUnits, ValuesAreEscapedSoThatEachStaysOneLiteralSetting) {
    platform::ServiceUnit unit = awkwardUnit();
    unit.user = "www-data";
    unit.dependencies = {"db.service", "network-online.target"};
    unit.restartOnFailure = true;
    // Every % is doubled. The CR and LF in the display name each become a space, so User=root
    // stays inside Description, and its trailing space and backslash are dropped. The tab becomes
    // a space, and each dependency gives a Requires and an After line. Every ExecStart word is
    // quoted, with $ doubled in arguments but not in the program; the line break and bell become
    // escapes, and the empty argument stays as two quotes.
    EXPECT_EQ(platform::unitFileText(unit),
              "# hello.service of {5E1F0A3C-1111-4222-8333-944455556666}, installed by the Corvanta installer service.\n"
              "[Unit]\n"
              "Description=Hello 100%% \\ sure  User=root\n"
              "X-Corvanta-Description=Says %%n hello\n"
              "Requires=db.service\nAfter=db.service\nRequires=network-online.target\nAfter=network-online.target\n"
              "\n[Service]\nType=simple\n"
              "ExecStart=\"/opt/My $App/hello\" \"--name=$$USER\" \"50%%\" \"a \\\"quoted\\\" \\\\ word\" "
              "\"line\\nbreak\" \"bell\\x07\" \";\" \"\"\n"
              "User=www-data\nRestart=on-failure\n"
              "\n[Install]\nWantedBy=multi-user.target\n");
}

TEST(SystemdUnits, UserUnitsAreWantedByTheDefaultTargetAndNeverNameAUser) {
    testsupport::Sandbox sandbox;
    platform::ServiceUnit unit = awkwardUnit();
    unit.userUnit = true;
    unit.user = "www-data";
    unit.dynamicUser = true;
    const std::string text = platform::unitFileText(unit);
    // A user unit hangs off default.target and leaves out User= and DynamicUser, even when both
    // are set.
    EXPECT_NE(text.find("WantedBy=default.target\n"), std::string::npos);
    EXPECT_EQ(text.find("\nUser="), std::string::npos) << text;
    EXPECT_EQ(text.find("DynamicUser"), std::string::npos) << text;
    EXPECT_EQ(platform::unitFolder(true), platform::toWindowsPath(sandbox.home() + "/.config/systemd/user/"));
    EXPECT_EQ(platform::wantsLinkPath(unit), platform::unitFolder(true) + "default.target.wants\\hello.service");
    unit.userUnit = false;
    // A system unit's wants link sits under C:\etc\systemd\system\multi-user.target.wants, and its
    // target is relative to that folder.
    EXPECT_EQ(platform::wantsLinkPath(unit), "C:\\etc\\systemd\\system\\multi-user.target.wants\\hello.service");
    EXPECT_EQ(platform::wantsLinkTarget(unit), "../hello.service");
}

// systemd reads each text back as one unit whose program exists (verify checks that it is executable).
TEST(SystemdUnits, SystemdAcceptsTheWrittenUnits) {
    testsupport::Sandbox sandbox;
    platform::ServiceUnit unit = awkwardUnit();
    // The program path keeps the dollar sign and space of the awkward unit, so the quoting is
    // checked against a real file.
    unit.program = sandbox.writeFile(sandbox.folder() + "/My $App/hello", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(unit.program, std::filesystem::perms::owner_all);
    for (const bool userUnit : {false, true}) {
        unit.userUnit = userUnit;
        // The system pass uses DynamicUser without restart, and the user pass uses restart on
        // failure, so each optional line is verified once.
        unit.dynamicUser = !userUnit;
        unit.restartOnFailure = userUnit;
        const std::string file = sandbox.writeFile(sandbox.folder() + "/units/hello.service", platform::unitFileText(unit));
        const auto verdict = testsupport::verifyUnit(file, userUnit);
        if (!verdict) GTEST_SKIP() << "systemd-analyze verify cannot run here";
        EXPECT_EQ(verdict->exitCode, 0) << verdict->output;
        // An empty output means verify printed no warnings either.
        EXPECT_EQ(verdict->output, "") << platform::unitFileText(unit);
    }
}

}  // namespace
