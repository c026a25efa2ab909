#include "platform/display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex providerMutex;
DisplayProvider currentProvider;

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The screen DISPLAY names (its default screen), asked of the X server; 0s without one.
DisplayFacts xDisplayFacts() {
    if (!environmentSet("DISPLAY")) return {};
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                                  xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return {};
    return {screens.data->width_in_pixels, screens.data->height_in_pixels, screens.data->root_depth};
}

}  // namespace

void setDisplayProvider(DisplayProvider provider) {
    std::lock_guard lock(providerMutex);
    currentProvider = std::move(provider);
}

DisplayFacts primaryDisplay() {
    DisplayProvider provider;
    {
        std::lock_guard lock(providerMutex);
        provider = currentProvider;
    }
    return provider ? provider() : xDisplayFacts();
}

bool displayAvailable() {
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY") || environmentSet("QT_QPA_PLATFORM");
}

}  // namespace platform
