/*
 * Checks Get System Settings, which stores TRUE, FALSE or a text fact in a variable for a numeric
 * code. The SystemSettings fixture reads each code through setting, which first fills the variable
 * with a stale value, and expectSettings checks a whole table at once. Tests change the answers in
 * several ways: a display provider, CORVANTA_WINDOWS_VERSION, registry values, a version-stamped
 * shell library written into the sandbox, or an installed WebServerInfo. The destructor clears the
 * display provider and the web server info so that later tests start with neither installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/registry/registry.h"
#include "platform/system_info.h"
#include "script/executor/script_error.h"
#include "script/web_server_info.h"
#include "tests/actions/strings/string_action_fixture.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/pe_image.h"

namespace {

using platform::registry::Hive;
using platform::registry::Value;

class SystemSettings : public StringActions {
protected:
    SystemSettings() {
        // Set before any test writes to the LocalMachine hive.
        sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
        // Without a provider the facts would come from the X display of the machine running the tests.
        sandbox_.setEnv("DISPLAY", std::nullopt);
    }
    ~SystemSettings() override {
        platform::setDisplayProvider(nullptr);
        script::setWebServerInfo(nullptr);
    }

    std::string setting(int code) {
        variables_.define("SETTING", "stale");
        run("Get System Settings", {"SETTING", std::to_string(code)});
        return get("SETTING");
    }

    // Checks the codes of a {code, expected} table, labelled with what was set up.
    void expectSettings(const std::map<int, std::string>& expected, const std::string& label) {
        for (const auto& [code, value] : expected) EXPECT_EQ(setting(code), value) << label << ", code " << code;
    }

    // Captures the three numbers by value, so the provider keeps them after this call returns.
    void useDisplay(unsigned width, unsigned height, unsigned bits) {
        platform::setDisplayProvider([=] { return platform::DisplayFacts{width, height, bits}; });
    }
};

TEST_F(SystemSettings, MemoryThresholdsLeaveTwoMebibytesForTheSystem) {
    const std::uint64_t total = platform::totalPhysicalMemory();
    const std::uint64_t nominal[] = {32, 64, 128, 256, 512, 1024, 2048};
    for (int code = 1; code <= 7; ++code) {
        // Codes 1 to 7 test the nominal sizes 32 to 2048 MiB, each lowered by 2 MiB. For example,
        // code 3 is TRUE when total memory is at least 126 × 1048576 = 132,120,576 bytes.
        const bool enough = total >= (nominal[code - 1] - 2) * 1048576;
        EXPECT_EQ(setting(code), enough ? "TRUE" : "FALSE") << "code " << code << ", " << total << " bytes";
    }
}

TEST_F(SystemSettings, ScreenSizeCountsInEitherOrientation) {
    // Without a provider and with DISPLAY unset, the screen counts as 0 by 0, so these size codes
    // are FALSE.
    expectSettings({{8, "FALSE"}, {13, "FALSE"}}, "no display");
    useDisplay(600, 800, 24);
    // A 600 by 800 screen with 24 bits passes codes 8, 13, 14 and 15. A 1023 by 768 screen with 8
    // bits keeps 8 and 13 but fails 14.
    expectSettings({{8, "TRUE"}, {9, "FALSE"}, {13, "TRUE"}, {14, "TRUE"}, {15, "TRUE"}, {16, "FALSE"}}, "600 x 800");
    useDisplay(1023, 768, 8);
    expectSettings({{8, "TRUE"}, {9, "FALSE"}, {13, "TRUE"}, {14, "FALSE"}}, "1023 x 768");
    useDisplay(1440, 1920, 32);
    expectSettings({{11, "TRUE"}, {12, "TRUE"}, {16, "TRUE"}}, "1440 x 1920");
}

TEST_F(SystemSettings, VersionGatesFollowTheConfiguredSystem) {
    // The expected answers follow the effective user of the test process. Root gives TRUE and
    // ADMIN; otherwise membership of group 547 gives POWER, and anything else gives USER.
    const bool root = ::geteuid() == 0;
    const std::string admin = root ? "TRUE" : "FALSE";
    const std::string level = root ? "ADMIN" : (platform::isInGroup(547) ? "POWER" : "USER");
    expectSettings({{0, admin}, {17, "FALSE"}, {18, "TRUE"}, {24, "TRUE"}, {26, "TRUE"}, {27, "FALSE"}, {63, level}},
                   "default 6.1");

    // The label reads 5.1.2 as version 5.1 with service pack 2.
    sandbox_.setEnv("CORVANTA_WINDOWS_VERSION", "5.1.2");
    expectSettings({{19, "TRUE"}, {21, "TRUE"}, {22, "TRUE"}, {25, "TRUE"}, {26, "FALSE"}, {27, "TRUE"},
                    {28, "TRUE"}, {29, "FALSE"}, {32, "FALSE"}},
                   "5.1 service pack 2");

    // The consumer family: no groups, every user an administrator.
    sandbox_.setEnv("CORVANTA_WINDOWS_VERSION", "4.10");
    // Under 4.10, codes 0 and 63 report an administrator whatever the real user, and code 62 is
    // empty.
    expectSettings({{0, "TRUE"}, {17, "TRUE"}, {18, "FALSE"}, {19, "TRUE"}, {20, "TRUE"}, {21, "FALSE"},
                    {22, "FALSE"}, {23, "TRUE"}, {24, "FALSE"}, {62, ""}, {63, "ADMIN"}},
                   "4.10");
    sandbox_.setEnv("CORVANTA_WINDOWS_VERSION", "4.90");
    // 4.90 passes codes 21 and 22, which 4.10 failed, and still fails code 24.
    expectSettings({{21, "TRUE"}, {22, "TRUE"}, {24, "FALSE"}}, "4.90");
}

TEST_F(SystemSettings, OwnerAndOrganisationComeFromTheKeyOfTheSystemFamily) {
    const char* ntKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    const char* consumerKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    platform::registry::writeValue(Hive::LocalMachine, ntKey, "RegisteredOwner", Value::string("Ada"));
    platform::registry::writeValue(Hive::LocalMachine, ntKey, "RegisteredOrganization", Value::string("Engines Ltd"));
    platform::registry::writeValue(Hive::LocalMachine, consumerKey, "RegisteredOwner", Value::string("Bob"));
    // The NT family is the default, so its key is read and the owner under the consumer key is
    // ignored. After switching to 4.10 the consumer key is read, and its organisation is empty
    // because none was written there.
    expectSettings({{35, "Ada"}, {36, "Engines Ltd"}}, "NT family");
    sandbox_.setEnv("CORVANTA_WINDOWS_VERSION", "4.10");
    expectSettings({{35, "Bob"}, {36, ""}}, "consumer family");
}

TEST_F(SystemSettings, BrowserVersionsComeFromTheShellLibraryInTheSystemFolder) {
    const std::map<int, std::string> absent = {{37, "FALSE"}, {45, "FALSE"}, {52, "FALSE"}};
    expectSettings(absent, "no library");
    const std::string library = sandbox_.root() + "/usr/lib/corvanta/windows/system32/shdocvw.dll";
    // pe_image::build makes a file from the four version numbers, written at the sandbox's
    // system32 path. With no file there, every browser code is FALSE.
    sandbox_.writeFile(library, pe_image::build({6, 0, 2600, 0}));
    expectSettings({{37, "FALSE"}, {38, "TRUE"}, {39, "TRUE"}, {46, "TRUE"}, {52, "TRUE"}}, "6.0.2600.0");
    sandbox_.writeFile(library, pe_image::build({4, 72, 3110, 2}));
    // Replacing the library with version 4.72.3110.2 flips code 46 to FALSE, while code 52 stays
    // TRUE.
    expectSettings({{46, "FALSE"}, {47, "FALSE"}, {48, "TRUE"}, {52, "TRUE"}}, "4.72.3110.2");
}

// Implements WebServerInfo with a fixed version and account name. An empty optional makes
// version() throw a ScriptError, so a test can check that the error passes through the action.
class FakeWebServer : public script::WebServerInfo {
public:
    explicit FakeWebServer(std::optional<std::pair<unsigned, unsigned>> version) : version_(version) {}
    std::optional<std::pair<unsigned, unsigned>> version() const override {
        if (!version_) throw script::ScriptError("MajorVersion is missing");
        return version_;
    }
    std::string anonymousUserName() const override { return "IUSR_TEST"; }

private:
    std::optional<std::pair<unsigned, unsigned>> version_;
};

TEST_F(SystemSettings, WebServerCodesAskTheInstalledWebServer) {
    expectSettings({{53, "FALSE"}, {58, "FALSE"}, {59, ""}}, "no web server");
    script::setWebServerInfo(std::make_shared<FakeWebServer>(std::pair{5u, 1u}));
    // Version 5.1 passes codes 54 and 55 but not 53, and code 59 gives the anonymous user name.
    expectSettings({{53, "FALSE"}, {54, "TRUE"}, {55, "TRUE"}, {58, "TRUE"}, {59, "IUSR_TEST"}}, "version 5.1");
    script::setWebServerInfo(std::make_shared<FakeWebServer>(std::nullopt));
    // The ScriptError from version() reaches the caller instead of becoming FALSE.
    EXPECT_THROW(setting(53), script::ScriptError);
}

TEST_F(SystemSettings, WebServerCodesFollowTheServerFoundOnTheMachine) {
    expectSettings({{53, "FALSE"}, {58, "FALSE"}, {59, ""}}, "no web server");
    // testsupport::FakeWebServer sets up a server in the sandbox. Clearing CORVANTA_WEB_SERVER
    // afterwards must make the codes report no server again.
    testsupport::FakeWebServer server(sandbox_);
    expectSettings({{53, "TRUE"}, {54, "TRUE"}, {58, "TRUE"}, {59, testsupport::FakeWebServer::workerAccount}},
                   "stand-in server");
    sandbox_.setEnv("CORVANTA_WEB_SERVER", "");
    expectSettings({{53, "FALSE"}, {59, ""}}, "server gone");
}

TEST_F(SystemSettings, AccountFactsAndCodesWithoutAProperty) {
    // Codes 33 and 34 give 0 and the empty text, and codes 60 to 62 match the platform account
    // queries. Codes outside the table, such as -1, 64 and 1000, give the empty text rather than
    // an error.
    expectSettings({{33, "0"}, {34, ""}, {60, platform::userName()}, {61, platform::computerName()},
                    {62, platform::userDomain()}, {64, ""}, {-1, ""}, {1000, ""}},
                   "account");
    // A code with a fractional part is not an integer, so it raises a ScriptError.
    EXPECT_THROW(run("Get System Settings", {"SETTING", "1.5"}), script::ScriptError);
}

}  // namespace
