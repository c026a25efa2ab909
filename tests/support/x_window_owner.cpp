#include "tests/support/x_window_owner.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace testsupport {

XWindowOwner::XWindowOwner(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    rootVisual_ = screen->root_visual;
    wmProtocols_ = atom("WM_PROTOCOLS");
    wmDeleteWindow_ = atom("WM_DELETE_WINDOW");
}

XWindowOwner::~XWindowOwner() { xcb_disconnect(connection_); }

std::uint32_t XWindowOwner::create(const Texts& texts, std::uint32_t parent) {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent ? parent : root_, 0, 0, 80, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, rootVisual_, 0, nullptr);
    if (!texts.wmName.empty()) setText(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, texts.wmName);
    if (!texts.netWmName.empty()) setText(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), texts.netWmName);
    setText(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, "instance" + std::string(1, '\0') + texts.wmClass + '\0');
    if (texts.takesCloseRequests)
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, wmProtocols_, XCB_ATOM_ATOM, 32, 1,
                            &wmDeleteWindow_);
    xcb_map_window(connection_, window);
    sync();
    return window;
}

void XWindowOwner::markManaged(std::uint32_t window) {
    const std::uint32_t state[] = {1, XCB_NONE};  // NormalState, no icon window
    const xcb_atom_t wmState = atom("WM_STATE");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
    sync();
}

std::map<std::uint32_t, int> XWindowOwner::closeRequests() {
    sync();
    std::map<std::uint32_t, int> counts;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == wmProtocols_ && message->data.data32[0] == wmDeleteWindow_) ++counts[message->window];
        }
        std::free(event);
    }
    return counts;
}

std::uint32_t XWindowOwner::atom(std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

void XWindowOwner::setText(std::uint32_t window, std::uint32_t property, std::uint32_t type, const std::string& text) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

void XWindowOwner::sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace testsupport
