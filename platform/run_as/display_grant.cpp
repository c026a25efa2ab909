/*
 * Grants another local user access to an X display through the server's host access list, and
 * takes that access back again, using XCB. The constructor connects once, looks for the user's
 * server-interpreted localuser entry and inserts it only when it is absent, recording that in
 * added_. The destructor opens a new connection and deletes the entry only if this object inserted
 * it. displayGrantsLocalUser runs the same list check on its own.
 */
#include "platform/run_as/display_grant.h"

#include <xcb/xcb.h>

#include <memory>

namespace platform {
namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

Connection connectTo(const std::string& display) {
    Connection connection(xcb_connect(display.c_str(), nullptr));
    // A failed xcb_connect still returns a connection object; returning null here destroys the
    // holder, which disconnects it.
    if (xcb_connection_has_error(connection.get())) return nullptr;
    return connection;
}

// The embedded NUL separates the type from the value and is part of the compared and sent bytes:
// user "ann" gives 13 bytes.
std::string localUserEntry(const std::string& user) { return std::string("localuser") + '\0' + user; }

bool listHolds(xcb_connection_t* connection, const std::string& entry) {
    std::unique_ptr<xcb_list_hosts_reply_t, decltype(&std::free)> reply(
        xcb_list_hosts_reply(connection, xcb_list_hosts(connection), nullptr), &std::free);
    // A failed list request counts as "not held", so the constructor then tries to insert the
    // entry.
    if (!reply) return false;
    for (auto host = xcb_list_hosts_hosts_iterator(reply.get()); host.rem; xcb_host_next(&host)) {
        std::string address(reinterpret_cast<const char*>(xcb_host_address(host.data)),
                            static_cast<std::size_t>(xcb_host_address_length(host.data)));
        // Only server-interpreted entries are compared; equal bytes under another address family
        // do not count.
        if (host.data->family == XCB_FAMILY_SERVER_INTERPRETED && address == entry) return true;
    }
    return false;
}

bool changeHosts(xcb_connection_t* connection, std::uint8_t mode, const std::string& entry) {
    auto cookie = xcb_change_hosts_checked(connection, mode, XCB_FAMILY_SERVER_INTERPRETED,
                                           static_cast<std::uint16_t>(entry.size()),
                                           reinterpret_cast<const std::uint8_t*>(entry.data()));
    // The checked request followed by xcb_request_check waits for the server's answer, so a
    // refused change is reported as false.
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return !error;
}

}  // namespace

DisplayGrant::DisplayGrant(std::string display, std::string user)
    : display_(std::move(display)), entry_(localUserEntry(user)) {
    // With no display nothing is tried, and reachable_ stays false.
    if (display_.empty()) return;
    Connection connection = connectTo(display_);
    reachable_ = connection != nullptr;
    // An entry that was already present leaves added_ false, so the destructor never removes an
    // entry it did not add.
    if (reachable_ && !listHolds(connection.get(), entry_))
        added_ = changeHosts(connection.get(), XCB_HOST_MODE_INSERT, entry_);
}

DisplayGrant::~DisplayGrant() {
    if (!added_) return;
    // If the display can no longer be reached, the entry stays.
    if (Connection connection = connectTo(display_)) changeHosts(connection.get(), XCB_HOST_MODE_DELETE, entry_);
}

bool displayGrantsLocalUser(const std::string& display, const std::string& user) {
    Connection connection = connectTo(display);
    return connection && listHolds(connection.get(), localUserEntry(user));
}

}  // namespace platform
