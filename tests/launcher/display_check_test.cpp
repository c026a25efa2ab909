#include <gtest/gtest.h>

#include "platform/display.h"
#include "tests/support/sandbox.h"

namespace {

TEST(DisplayCheck, AnyOfTheDisplayVariablesCounts) {
    testsupport::Sandbox sandbox;
    struct Case {
        const char* display;
        const char* wayland;
        const char* platformPlugin;
        bool available;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},         {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true}, {nullptr, nullptr, "offscreen", true},
    };
    for (const Case& c : cases) {
        sandbox.setEnv("DISPLAY", c.display ? std::optional<std::string>(c.display) : std::nullopt);
        sandbox.setEnv("WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt);
        sandbox.setEnv("QT_QPA_PLATFORM",
                       c.platformPlugin ? std::optional<std::string>(c.platformPlugin) : std::nullopt);
        EXPECT_EQ(platform::displayAvailable(), c.available)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platformPlugin ? c.platformPlugin : "-");
    }
}

}  // namespace
