#pragma once
#include <string>

namespace kelrun {

// A work folder temp folder + "kel" + N + "\" (the first N whose folder does not exist), holding a
// placeholder installer package; removed with everything in it when the object goes.
class WorkFolder {
public:
    // Throws platform::PlatformError when the folder or the placeholder cannot be made.
    WorkFolder(const std::string& tempFolder, const std::string& packageBaseName);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return path_; }  // with a trailing backslash
    const std::string& packagePath() const { return packagePath_; }

private:
    std::string path_;
    std::string packagePath_;
};

}  // namespace kelrun
