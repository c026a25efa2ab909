#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct xcb_connection_t;

namespace testsupport {

// A client of an X display that owns test windows. Close requests (WM_DELETE_WINDOW) sent to a
// window with no event mask are delivered to the client that made it, so this one counts them.
class XWindowOwner {
public:
    explicit XWindowOwner(const std::string& display);
    ~XWindowOwner();
    XWindowOwner(const XWindowOwner&) = delete;
    XWindowOwner& operator=(const XWindowOwner&) = delete;

    struct Texts {
        std::string wmName;     // Latin-1, "" for none
        std::string netWmName;  // UTF-8, "" for none
        std::string wmClass;    // the class part; the instance part is "instance"
        bool takesCloseRequests = true;
    };

    // A mapped top-level window (above the ones made before it), or one inside `parent`.
    std::uint32_t create(const Texts& texts, std::uint32_t parent = 0);

    // Marks a window as a client window, as a window manager does for the windows it manages.
    void markManaged(std::uint32_t window);

    // The close requests received since the last call, per window. A round trip first makes sure
    // that every request the server has handled so far has arrived.
    std::map<std::uint32_t, int> closeRequests();

private:
    std::uint32_t atom(std::string_view name);
    void setText(std::uint32_t window, std::uint32_t property, std::uint32_t type, const std::string& text);
    void sync();

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    std::uint32_t rootVisual_ = 0;
    std::uint32_t wmProtocols_ = 0;
    std::uint32_t wmDeleteWindow_ = 0;
};

}  // namespace testsupport
