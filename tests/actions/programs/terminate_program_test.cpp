// Terminate Program and the desktop's window list: the matching rule alone, then real windows of
// the test's own on a virtual X display, which count the close requests they receive.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_windows/desktop_windows.h"
#include "script/actions/builtin_actions.h"
#include "script/actions/programs/window_match.h"
#include "tests/support/action_runner.h"
#include "tests/support/sandbox.h"
#include "tests/support/virtual_display.h"
#include "tests/support/x_window_owner.h"

namespace {

TEST(WindowMatch, TitleAndClassPartsAreCaseSensitiveSubstringsAndTheFirstMatchWins) {
    const std::vector<platform::DesktopWindow> windows = {
        {1, "Untitled - Notepad", "Notepad"},
        {2, "Readme - Notepad", "Notepad"},
        {3, "Calculator", "CalcFrame"},
    };
    struct Case {
        std::string_view title, className;
        std::optional<std::size_t> match;
    };
    const Case cases[] = {
        {"Notepad", "", 0},      {"Readme", "", 1},     {"", "Calc", 2},        {"Readme", "Notepad", 1},
        {"Readme", "Calc", {}},  {"notepad", "", {}},   {"", "notepad", {}},    {"Calculator", "CalcFrame", 2},
        {"", "", 0},             {"Calculator!", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script::firstMatchingWindow(windows, c.title, c.className), c.match)
            << "'" << c.title << "', '" << c.className << "'";
}

// A virtual display with DISPLAY pointing at it and the program actions ready to run.
class DesktopWindowsOnDisplay : public ::testing::Test, public testsupport::ActionRunner {
protected:
    DesktopWindowsOnDisplay() : ActionRunner(script::registerProgramActions) {}

    void SetUp() override {
        if (!display_.name()) GTEST_SKIP() << "no Xvfb to give the test a display";
        sandbox_.setEnv("DISPLAY", *display_.name());
        owner_ = std::make_unique<testsupport::XWindowOwner>(*display_.name());
    }

    testsupport::Sandbox sandbox_;
    testsupport::VirtualDisplay display_;
    std::unique_ptr<testsupport::XWindowOwner> owner_;
};

TEST_F(DesktopWindowsOnDisplay, ListsTheWindowsTopmostFirstWithTitleAndClass) {
    const std::uint32_t latin = owner_->create({"Setup - \xe9t\xe9", "", "LatinClass"});
    const std::uint32_t unicode = owner_->create({"ignored old name", "Caf\u00e9 \u20ac \u4e2d", "UnicodeClass"});
    // A window manager's frame holding a client window: the client stands for it.
    const std::uint32_t frame = owner_->create({"frame", "", "FrameClass"});
    const std::uint32_t client = owner_->create({"Framed client", "", "ClientClass"}, frame);
    owner_->markManaged(client);

    const platform::DesktopWindows desktop;
    ASSERT_TRUE(desktop.connected());
    std::vector<platform::DesktopWindow> listed;
    for (const platform::DesktopWindow& window : desktop.topLevelWindows())
        if (window.id == latin || window.id == unicode || window.id == frame || window.id == client)
            listed.push_back(window);

    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, client);
    EXPECT_EQ(listed[0].title, "Framed client");
    EXPECT_EQ(listed[0].className, "ClientClass");
    EXPECT_EQ(listed[1].id, unicode);
    EXPECT_EQ(listed[1].title, "Caf\xe9 \x80 ?");  // _NET_WM_NAME wins, in Windows-1252
    EXPECT_EQ(listed[1].className, "UnicodeClass");
    EXPECT_EQ(listed[2].id, latin);
    EXPECT_EQ(listed[2].title, "Setup - \xe9t\xe9");
    EXPECT_EQ(listed[2].className, "LatinClass");
}

TEST_F(DesktopWindowsOnDisplay, TerminateProgramAsksTheFirstMatchingWindowToCloseTenTimes) {
    const std::uint32_t alpha = owner_->create({"Alpha Tool", "", "AlphaClass"});
    const std::uint32_t beta = owner_->create({"", "Beta Caf\u00e9", "BetaClass"});
    owner_->create({"Deaf Tool", "", "DeafClass", false});
    struct Case {
        std::string title, className;
        std::map<std::uint32_t, int> requests;
    };
    const std::vector<Case> cases = {
        {"Alpha", "", {{alpha, 10}}},
        {"", "BetaClass", {{beta, 10}}},
        {"Caf\xe9", "Beta", {{beta, 10}}},
        {"Tool", "", {}},  // the topmost match takes no close requests: it is left alone
        {"alpha", "", {}},
        {"Alpha", "BetaClass", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        run("Terminate Program", {c.title, c.className});
        EXPECT_EQ(owner_->closeRequests(), c.requests) << "'" << c.title << "', '" << c.className << "'";
    }
}

TEST_F(DesktopWindowsOnDisplay, WithoutADisplayTerminateProgramDoesNothing) {
    owner_->create({"Alpha Tool", "", "AlphaClass"});
    sandbox_.setEnv("DISPLAY", std::nullopt);
    run("Terminate Program", {"Alpha", ""});
    EXPECT_TRUE(owner_->closeRequests().empty());
    EXPECT_FALSE(platform::DesktopWindows().connected());
}

}  // namespace
