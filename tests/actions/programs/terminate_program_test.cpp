// Terminate Program and the desktop's window list: the matching rule alone, then real windows of
// the test's own on a virtual X display, which count the close requests they receive.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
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

// A client of the virtual display that owns test windows. Close requests sent to a window with no
// event mask are delivered to the client that made it, so this one receives them.
class WindowOwner {
public:
    explicit WindowOwner(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr), xcb_disconnect) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
        wmProtocols_ = atom("WM_PROTOCOLS");
        wmDeleteWindow_ = atom("WM_DELETE_WINDOW");
    }

    struct Texts {
        std::string wmName;        // Latin-1, "" for none
        std::string netWmName;     // UTF-8, "" for none
        std::string wmClass;       // the class part; the instance part is "instance"
        bool takesCloseRequests = true;
    };

    // A mapped top-level window (above the ones made before it), or one inside `parent`.
    xcb_window_t create(const Texts& texts, xcb_window_t parent = XCB_NONE) {
        const xcb_window_t window = xcb_generate_id(connection_.get());
        xcb_create_window(connection_.get(), XCB_COPY_FROM_PARENT, window, parent ? parent : screen_->root, 0, 0, 80, 60,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        if (!texts.wmName.empty()) setText(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, texts.wmName);
        if (!texts.netWmName.empty()) setText(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), texts.netWmName);
        const std::string wmClass = "instance" + std::string(1, '\0') + texts.wmClass + std::string(1, '\0');
        setText(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
        if (texts.takesCloseRequests)
            xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, wmProtocols_, XCB_ATOM_ATOM, 32, 1,
                                &wmDeleteWindow_);
        xcb_map_window(connection_.get(), window);
        sync();
        return window;
    }

    // Marks a window as a client window, as a window manager does for the windows it manages.
    void markManaged(xcb_window_t window) {
        const std::uint32_t state[] = {1, XCB_NONE};  // NormalState, no icon window
        const xcb_atom_t wmState = atom("WM_STATE");
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
        sync();
    }

    // The close requests received since the last call, per window. The round trip first makes sure
    // every request the server has handled so far has arrived.
    std::map<xcb_window_t, int> closeRequests() {
        sync();
        std::map<xcb_window_t, int> counts;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == wmProtocols_ && message->data.data32[0] == wmDeleteWindow_)
                    ++counts[message->window];
            }
            std::free(event);
        }
        return counts;
    }

private:
    xcb_atom_t atom(std::string_view name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_.get(),
            xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
        const xcb_atom_t result = reply->atom;
        std::free(reply);
        return result;
    }

    void setText(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    }

    void sync() { std::free(xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr)); }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t wmProtocols_ = XCB_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_NONE;
};

// A virtual display with DISPLAY pointing at it and the program actions ready to run.
class DesktopWindowsOnDisplay : public ::testing::Test, public testsupport::ActionRunner {
protected:
    DesktopWindowsOnDisplay() : ActionRunner(script::registerProgramActions) {}

    void SetUp() override {
        if (!display_.name()) GTEST_SKIP() << "no Xvfb to give the test a display";
        sandbox_.setEnv("DISPLAY", *display_.name());
        owner_ = std::make_unique<WindowOwner>(*display_.name());
    }

    testsupport::Sandbox sandbox_;
    testsupport::VirtualDisplay display_;
    std::unique_ptr<WindowOwner> owner_;
};

TEST_F(DesktopWindowsOnDisplay, ListsTheWindowsTopmostFirstWithTitleAndClass) {
    const xcb_window_t latin = owner_->create({"Setup - \xe9t\xe9", "", "LatinClass"});
    const xcb_window_t unicode = owner_->create({"ignored old name", "Caf\u00e9 \u20ac \u4e2d", "UnicodeClass"});
    // A window manager's frame holding a client window: the client stands for it.
    const xcb_window_t frame = owner_->create({"frame", "", "FrameClass"});
    const xcb_window_t client = owner_->create({"Framed client", "", "ClientClass"}, frame);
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
    const xcb_window_t alpha = owner_->create({"Alpha Tool", "", "AlphaClass"});
    const xcb_window_t beta = owner_->create({"", "Beta Caf\u00e9", "BetaClass"});
    owner_->create({"Deaf Tool", "", "DeafClass", false});
    struct Case {
        std::string title, className;
        std::map<xcb_window_t, int> requests;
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
