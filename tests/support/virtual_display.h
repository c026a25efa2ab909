#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace testsupport {

// An X server of the test's own (Xvfb on a TCP port it picks, no lock or socket files), ended
// with the test. It keeps running between clients: a server that resets when its last client
// leaves refuses the connections that come during the reset.
class VirtualDisplay {
public:
    // `environment`: NAME=VALUE entries for the server alone (a test's preloaded user database, so
    // that the server knows the test's users).
    explicit VirtualDisplay(const std::string& screen = "1024x768x24", const std::vector<std::string>& environment = {});

    // DISPLAY for the display; nothing when Xvfb is missing or did not start.
    const std::optional<std::string>& name() const { return name_; }

private:
    std::unique_ptr<platform::ChildProcess> server_;
    std::optional<std::string> name_;
};

}  // namespace testsupport
