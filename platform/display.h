#pragma once
#include <functional>

namespace platform {

// The primary screen as the display reports it.
struct DisplayFacts {
    unsigned width = 0;         // pixels
    unsigned height = 0;        // pixels
    unsigned bitsPerPixel = 0;  // colour depth
};

// Where the facts come from. The GUI installs a provider that asks its screen; without one the
// facts come from the X display named by DISPLAY, also in silent runs, and are 0 when there is none.
using DisplayProvider = std::function<DisplayFacts()>;

// Replaces the provider; an empty one restores the default (the X display, if any).
void setDisplayProvider(DisplayProvider provider);

DisplayFacts primaryDisplay();

// Whether a GUI can be shown: DISPLAY or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM names a
// platform plug-in (such as "offscreen") explicitly.
bool displayAvailable();

}  // namespace platform
