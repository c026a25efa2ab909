#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A private world for one test: CORVANTA_ROOT points at a fresh folder (drive C: and both registry
// stores live there), TMPDIR at a temp folder beside it and HOME at the sandbox's home folder; the
// XDG, desktop session and unixODBC variables are cleared; a restart the setup asks for and the
// requests to the service manager are only recorded (restartRequests, serviceRequests). The
// previous environment comes back and the folder is removed when the sandbox goes. Sandboxes are made below $CORVANTA_TEST_SANDBOXES (set by CTest to a folder of
// the build tree), never in the user's real temp folder.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& folder() const { return folder_; }  // native, holds root/ and tmp/
    const std::string& root() const { return root_; }      // native path of drive C:
    const std::string& temp() const { return temp_; }      // native path of $TMPDIR
    std::string home() const;                              // native path of the user's home

    // Writes a file (native path, parents created) and returns its native path.
    std::string writeFile(const std::string& nativePath, const std::string& bytes) const;

    // How many restarts were asked for through the shutdown command while the sandbox was set.
    int restartRequests() const;
    // The requests to the service manager (CORVANTA_SERVICE_MANAGER), one line of arguments each.
    std::vector<std::string> serviceRequests() const;

    // Sets an environment variable for the sandbox's lifetime.
    void setEnv(const std::string& name, const std::optional<std::string>& value);

private:
    std::string restartRecord() const;
    std::string serviceRecord() const;

    std::string folder_, root_, temp_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testsupport
