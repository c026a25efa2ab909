#pragma once
#include <string>

namespace launcher {

// Qt asks for a runtime folder (XDG_RUNTIME_DIR) when its application starts; with the variable
// unset it warns and leaves a folder runtime-<user> in the temp folder. When the variable is unset,
// this makes a private folder of the run in the temp folder (kelqt<N>, mode 0700) and points the
// variable at it until forgetVariable(); the folder goes with this object. A set variable is left
// alone.
class QtRuntimeFolder {
public:
    QtRuntimeFolder();
    ~QtRuntimeFolder();
    QtRuntimeFolder(const QtRuntimeFolder&) = delete;
    QtRuntimeFolder& operator=(const QtRuntimeFolder&) = delete;

    // Takes the variable out of the environment again once Qt has read it, so that programs the
    // run starts do not inherit a folder that goes with the run.
    void forgetVariable();
    // Takes the variable out and removes the folder now (for an end that skips destructors).
    void remove();

private:
    std::string folder_;  // Windows path; empty when none was made
};

}  // namespace launcher
