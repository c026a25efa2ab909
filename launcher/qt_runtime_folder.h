#pragma once
#include <string>

namespace launcher {

// Qt asks for a runtime folder (XDG_RUNTIME_DIR) when its application starts; with the variable
// unset it warns and leaves a folder runtime-<user> in the temp folder. When the variable is unset,
// this makes a private folder of the run in the temp folder (kelqt<N>, mode 0700) and points the
// variable at it until the folder goes with this object. A set variable is left alone. The variable
// stays while Qt runs: Qt's own threads may read the environment at any time.
class QtRuntimeFolder {
public:
    QtRuntimeFolder();
    ~QtRuntimeFolder();
    QtRuntimeFolder(const QtRuntimeFolder&) = delete;
    QtRuntimeFolder& operator=(const QtRuntimeFolder&) = delete;

    // Takes the variable out and removes the folder now (for an end that skips destructors).
    void remove();

private:
    std::string folder_;  // Windows path; empty when none was made
};

}  // namespace launcher
