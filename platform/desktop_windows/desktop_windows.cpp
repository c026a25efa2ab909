/*
 * Lists the top-level X11 windows and asks a window to close, using XCB and its EWMH and ICCCM
 * helpers. The constructor connects to DISPLAY and loads the EWMH atoms. If any step fails,
 * display_ stays empty, so topLevelWindows returns nothing and askToClose returns false.
 * topLevelWindows prefers the window manager's client lists; otherwise it maps each root child to
 * its client through WM_STATE. It returns topmost first, with titles in Windows-1252 and class
 * names, each cut to 259 bytes. askToClose sends WM_DELETE_WINDOW only to a window that lists it
 * in WM_PROTOCOLS.
 */
#include "platform/desktop_windows/desktop_windows.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/ansi_text.h"

namespace platform {

// The connection, its default screen and the atoms the lookups need.
struct DesktopWindows::Display {
    xcb_connection_t* connection = nullptr;
    int screen = 0;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;  // a failed set-up has freed its parts itself
    xcb_atom_t wmState = XCB_NONE;
    xcb_atom_t wmDeleteWindow = XCB_NONE;

    // The EWMH data is wiped before the connection it uses is closed.
    ~Display() {
        if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(connection);
    }
};

namespace {

// Windows limits the title and class name it hands over to 259 characters.
constexpr std::size_t maximumTextLength = 259;

// Text from titleOf is already in a one-byte code page, so cutting bytes here cuts characters.
std::string limited(std::string text) {
    if (text.size() > maximumTextLength) text.resize(maximumTextLength);
    return text;
}

// Returns XCB_NONE when the server gives no reply. clientWindow treats XCB_NONE as "no WM_STATE to
// look for".
xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    if (!reply) return XCB_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    if (!reply) return false;
    const bool present = reply->type != XCB_NONE;
    std::free(reply);
    return present;
}

std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply);
    std::vector<xcb_window_t> result(children, children + xcb_query_tree_children_length(reply));
    std::free(reply);
    return result;  // bottom of the stack first
}

// The window manager's client list, bottom of the stack first; nothing when no manager keeps one.
std::optional<std::vector<xcb_window_t>> managedClients(xcb_ewmh_connection_t& ewmh, int screen) {
    xcb_ewmh_get_windows_reply_t clients;
    // The stacking list is tried first; the plain client list is used only when the manager does
    // not keep one.
    if (!xcb_ewmh_get_client_list_stacking_reply(&ewmh, xcb_ewmh_get_client_list_stacking(&ewmh, screen), &clients,
                                                 nullptr) &&
        !xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, screen), &clients, nullptr))
        return std::nullopt;
    std::vector<xcb_window_t> result(clients.windows, clients.windows + clients.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return result;
}

// The client window a root child stands for: itself when it carries WM_STATE or nothing below it
// does, else the first window below it that carries WM_STATE (the frame of a window manager that
// reparents without keeping a client list).
xcb_window_t clientWindow(xcb_connection_t* connection, xcb_window_t rootChild, xcb_atom_t wmState) {
    // The search is breadth first, so the shallowest descendant carrying WM_STATE wins, e.g. frame
    // → decoration → client returns the client.
    if (wmState == XCB_NONE || hasProperty(connection, rootChild, wmState)) return rootChild;
    std::deque<xcb_window_t> pending{rootChild};
    while (!pending.empty()) {
        const xcb_window_t window = pending.front();
        pending.pop_front();
        for (const xcb_window_t child : childrenOf(connection, window)) {
            if (hasProperty(connection, child, wmState)) return child;
            pending.push_back(child);
        }
    }
    return rootChild;
}

std::string titleOf(xcb_connection_t* connection, xcb_ewmh_connection_t& ewmh, xcb_window_t window) {
    xcb_ewmh_get_utf8_strings_reply_t utf8Name;
    // The UTF-8 _NET_WM_NAME is used when present, with WM_NAME as the fallback. The result is
    // empty when neither is set.
    if (xcb_ewmh_get_wm_name_reply(&ewmh, xcb_ewmh_get_wm_name(&ewmh, window), &utf8Name, nullptr)) {
        std::string title = windows1252FromUtf8(std::string_view(utf8Name.strings, utf8Name.strings_len));
        xcb_ewmh_get_utf8_strings_reply_wipe(&utf8Name);
        return limited(std::move(title));
    }
    xcb_icccm_get_text_property_reply_t name;
    if (!xcb_icccm_get_wm_name_reply(connection, xcb_icccm_get_wm_name(connection, window), &name, nullptr)) return {};
    // WM_NAME is Latin-1 (STRING), which the code page holds byte for byte, unless it says UTF-8.
    const std::string_view bytes(name.name, name.name_len);
    std::string title = name.encoding == ewmh.UTF8_STRING ? windows1252FromUtf8(bytes) : std::string(bytes);
    xcb_icccm_get_text_property_reply_wipe(&name);
    return limited(std::move(title));
}

std::string classOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_icccm_get_wm_class_reply_t windowClass;
    if (!xcb_icccm_get_wm_class_reply(connection, xcb_icccm_get_wm_class(connection, window), &windowClass, nullptr))
        return {};
    // The class part of WM_CLASS is used, not the instance part; a missing part gives an empty
    // name.
    std::string className = windowClass.class_name ? windowClass.class_name : "";
    xcb_icccm_get_wm_class_reply_wipe(&windowClass);
    return limited(std::move(className));
}

}  // namespace

DesktopWindows::DesktopWindows() {
    const char* displayName = std::getenv("DISPLAY");
    if (!displayName || !*displayName) return;
    // On an early return, the Display's destructor still disconnects and frees the connection.
    auto display = std::make_unique<Display>();
    display->connection = xcb_connect(displayName, &display->screen);
    // xcb_connect returns a connection object even when it fails, so the error is checked on that
    // object.
    if (xcb_connection_has_error(display->connection)) return;
    display->ewmhReady = xcb_ewmh_init_atoms_replies(
                             &display->ewmh, xcb_ewmh_init_atoms(display->connection, &display->ewmh), nullptr) != 0;
    if (!display->ewmhReady) return;
    display->wmState = internAtom(display->connection, "WM_STATE");
    display->wmDeleteWindow = internAtom(display->connection, "WM_DELETE_WINDOW");
    display_ = std::move(display);
}

DesktopWindows::~DesktopWindows() = default;

std::vector<DesktopWindow> DesktopWindows::topLevelWindows() const {
    if (!display_) return {};
    xcb_connection_t* connection = display_->connection;
    std::vector<xcb_window_t> stack;
    if (auto clients = managedClients(display_->ewmh, display_->screen)) {
        stack = std::move(*clients);
    } else {
        for (const xcb_window_t child : childrenOf(connection, display_->ewmh.screens[display_->screen]->root))
            stack.push_back(clientWindow(connection, child, display_->wmState));
    }
    std::vector<DesktopWindow> windows;
    windows.reserve(stack.size());
    // The stack lists the bottom window first, so it is walked in reverse to put the topmost
    // window first.
    for (auto window = stack.rbegin(); window != stack.rend(); ++window)
        windows.push_back({*window, titleOf(connection, display_->ewmh, *window), classOf(connection, *window)});
    return windows;
}

// Returns false when there is no display, the window has no WM_PROTOCOLS, it does not list
// WM_DELETE_WINDOW, or sending fails.
bool DesktopWindows::askToClose(std::uint32_t window) const {
    if (!display_) return false;
    xcb_connection_t* connection = display_->connection;
    xcb_icccm_get_wm_protocols_reply_t protocols;
    if (!xcb_icccm_get_wm_protocols_reply(
            connection, xcb_icccm_get_wm_protocols(connection, window, display_->ewmh.WM_PROTOCOLS), &protocols,
            nullptr))
        return false;
    const bool takesPart = std::find(protocols.atoms, protocols.atoms + protocols.atoms_len,
                                     display_->wmDeleteWindow) != protocols.atoms + protocols.atoms_len;
    xcb_icccm_get_wm_protocols_reply_wipe(&protocols);
    if (!takesPart) return false;

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    // The data is read as 32-bit values: the protocol atom first, then a timestamp.
    request.format = 32;
    request.window = window;
    request.type = display_->ewmh.WM_PROTOCOLS;
    request.data.data32[0] = display_->wmDeleteWindow;
    request.data.data32[1] = XCB_CURRENT_TIME;
    // With no event mask the server hands the message to the window's own client. The check waits
    // until the server has handled the request, so it has been delivered when this returns.
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                             reinterpret_cast<const char*>(&request)));
    const bool delivered = error == nullptr;
    std::free(error);
    return delivered;
}

}  // namespace platform
