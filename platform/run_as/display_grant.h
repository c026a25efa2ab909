#pragma once
#include <string>

// Access to the setup's X display for another local user, through the X server's access control
// ("localuser:<name>" server-interpreted entry). Only an entry this object added is taken back.
namespace platform {

class DisplayGrant {
public:
    // Adds the entry for `user` on the display `display` names, when this process can reach the
    // display and the entry is not there yet.
    DisplayGrant(std::string display, std::string user);
    ~DisplayGrant();  // removes the entry again when this object added it
    DisplayGrant(const DisplayGrant&) = delete;
    DisplayGrant& operator=(const DisplayGrant&) = delete;

    // Whether this process could reach the display at all. When it could not, the program simply
    // runs without one.
    bool displayReachable() const { return reachable_; }

private:
    std::string display_;
    std::string entry_;  // "localuser\0<name>"
    bool reachable_ = false;
    bool added_ = false;
};

// Whether the display's access list holds the localuser entry for `user` (for checks).
bool displayGrantsLocalUser(const std::string& display, const std::string& user);

}  // namespace platform
