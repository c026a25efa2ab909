#pragma once
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// A private world for one test: CORVANTA_ROOT points at a fresh folder (drive C: and both registry
// stores live there), TMPDIR at a temp folder beside it and HOME at the sandbox's home folder; the
// XDG variables are cleared; a restart the setup asks for is only recorded (restartRequests). The previous environment comes back and the folder is removed when
// the sandbox goes. Sandboxes are made below $CORVANTA_TEST_SANDBOXES (set by CTest to a folder of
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

    // Sets an environment variable for the sandbox's lifetime.
    void setEnv(const std::string& name, const std::optional<std::string>& value);

private:
    std::string restartRecord() const;

    std::string folder_, root_, temp_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testsupport
