#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A top-level window of the desktop, its texts in the runtime's 8-bit code page.
struct DesktopWindow {
    std::uint32_t id = 0;
    std::string title;      // _NET_WM_NAME, else WM_NAME
    std::string className;  // the class part of WM_CLASS
};

// The top-level windows of other programs on the X display named by DISPLAY. Without an X display
// (none set, a Wayland session without Xwayland, a server) there are no windows.
class DesktopWindows {
public:
    DesktopWindows();  // connects; connected() tells whether it worked
    ~DesktopWindows();
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;

    bool connected() const { return display_ != nullptr; }

    // The client windows, topmost first: the window manager's stacking list when one keeps it,
    // else the root window's children (a display without a window manager). A root child that is
    // a window manager's frame stands for the client window inside it. Texts are cut at 259 bytes.
    std::vector<DesktopWindow> topLevelWindows() const;

    // Asks the window to close (WM_DELETE_WINDOW) when it takes part in that protocol; false when
    // it does not, or has gone. Nothing is ever killed.
    bool askToClose(std::uint32_t window) const;

private:
    struct Display;
    std::unique_ptr<Display> display_;
};

}  // namespace platform
