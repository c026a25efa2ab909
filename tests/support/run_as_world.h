#pragma once
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A user who exists only for the run-as helper: the helper is a test program with pam_wrapper
// (pam_matrix checks the password) and nss_wrapper (the account and its groups) preloaded, so the
// machine's users and PAM stack are never touched, and the test process itself loads neither.
// User "corvantatest", password "secret", uid and gid 4711, also in group "extra" (4712).
class RunAsWorld {
public:
    static constexpr unsigned uid = 4711;
    static constexpr const char* user = "corvantatest";
    static constexpr const char* password = "secret";

    // Why the world cannot be made here (not root, the wrapper libraries missing); nothing when it can.
    static std::optional<std::string> unavailableReason();

    RunAsWorld();   // makes the world and installs its helper
    ~RunAsWorld();  // the default helper again; the world's folder removed
    RunAsWorld(const RunAsWorld&) = delete;
    RunAsWorld& operator=(const RunAsWorld&) = delete;

    // The world's folder (native), readable by everyone; "work" inside it belongs to the user.
    const std::string& folder() const { return folder_; }
    // NAME=VALUE entries that make a helper use the world (the wrappers preloaded, their files).
    const std::vector<std::string>& helperEnvironment() const { return helperEnvironment_; }
    // Gives the helper the display `display` as the setup's DISPLAY (by default it has none).
    void giveHelperDisplay(const std::string& display);

private:
    void installHelper() const;

    std::string folder_;
    std::vector<std::string> helperEnvironment_;
};

}  // namespace testsupport
