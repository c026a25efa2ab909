/*
 * Checks the rules that turn an operating system version report into SystemVersionInfo. It also
 * checks the display queries, which read width, height and colour depth from whatever provider
 * platform::setDisplayProvider installed. The version checks need no sandbox. The display check
 * unsets DISPLAY so that without a provider every fact is zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "script/executor/script_error.h"
#include "script/system_information.h"
#include "tests/support/sandbox.h"

namespace {

TEST(SystemInformation, VersionReportRules) {
    struct Case {
        bool ntFamily;
        unsigned minor;
        std::uint32_t buildField;
        const char* servicePackText;
        unsigned expectedMinor;
        unsigned expectedServicePack;
    };
    // Only the non-NT row with build field 0x040A08AE and text ' A ' raises minor 10 to 11; the
    // same build field on the NT family keeps 10. On NT the service pack is the last character of
    // text that starts with the exact 'Service Pack ', so 'Service Pack 10' gives 0. Any other
    // spelling, such as 'SP2' or lowercase text, also gives 0.
    const Case cases[] = {
        {false, 10, 0x040A07CE, "", 10, 0},               // first edition
        {false, 10, 0x040A08AD, "", 10, 0},
        {false, 10, 0x040A08AE, " A ", 11, 0},            // second edition
        {true, 10, 0x040A08AE, "", 10, 0},                // the rule is the consumer family's
        {false, 90, 0x045A0BB8, "", 90, 0},
        {true, 1, 2600, "Service Pack 3", 1, 3},
        {true, 1, 2600, "Service Pack 10", 1, 0},         // the last character counts
        {true, 1, 2600, "SP2", 1, 0},
        {true, 1, 2600, "service pack 2", 1, 0},
    };
    for (const Case& c : cases) {
        const script::SystemVersionInfo info =
            script::interpretVersionReport({c.ntFamily, 4, c.minor, c.buildField, c.servicePackText});
        EXPECT_EQ(info.minor, c.expectedMinor) << c.buildField;
        EXPECT_EQ(info.servicePack, c.expectedServicePack) << c.servicePackText;
        EXPECT_EQ(info.ntFamily, c.ntFamily);
        EXPECT_EQ(info.major, 4u);
    }
    // Text with the 'Service Pack ' prefix that does not end in a digit raises a ScriptError
    // instead of giving pack 0.
    for (const char* broken : {"Service Pack ", "Service Pack x", "Service Pack 2a"})
        EXPECT_THROW(script::interpretVersionReport({true, 5, 1, 2600, broken}), script::ScriptError) << broken;
}

TEST(SystemInformation, DisplayFactsComeFromTheInstalledProvider) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("DISPLAY", std::nullopt);  // no X display to ask without a provider
    EXPECT_EQ(script::primaryScreenSize().width, 0u);
    EXPECT_EQ(script::displayColourDepth(), 0u);
    platform::setDisplayProvider([] { return platform::DisplayFacts{1920, 1080, 32}; });
    EXPECT_EQ(script::primaryScreenSize().width, 1920u);
    EXPECT_EQ(script::primaryScreenSize().height, 1080u);
    EXPECT_EQ(script::displayColourDepth(), 32u);
    // Passing nullptr removes the provider, and the answers fall back to zero.
    platform::setDisplayProvider(nullptr);
    EXPECT_EQ(script::primaryScreenSize().height, 0u);
}

}  // namespace
