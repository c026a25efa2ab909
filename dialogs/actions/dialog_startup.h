#pragma once
#include <string>

namespace dialogs {

// The calls the start-up makes into the dialog subsystem: initialise it once with the work
// folder, then pre-load one dialog definition per active "Display Dialog" command, under the
// command's 0-based position in decimal. This default loads nothing; the dialog subsystem
// provides the real one.
class DialogStartup {
public:
    virtual ~DialogStartup() = default;
    virtual void initialize(const std::string& workFolder);
    // Returns the window handle of the loaded page (0 when nothing was loaded).
    virtual unsigned long long preload(const std::string& key, const std::string& definitionPath);
};

}  // namespace dialogs
