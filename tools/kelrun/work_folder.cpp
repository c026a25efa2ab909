#include "tools/kelrun/work_folder.h"

#include "platform/file_utils.h"
#include "platform/platform_error.h"

namespace kelrun {

WorkFolder::WorkFolder(const std::string& tempFolder, const std::string& packageBaseName) {
    for (int n = 1;; ++n) {
        const std::string candidate = tempFolder + "kel" + std::to_string(n);
        if (platform::fileExists(candidate)) continue;
        if (!platform::createFolderWithParents(candidate))
            throw platform::PlatformError("Cannot create the work folder " + candidate);
        path_ = candidate + "\\";
        break;
    }
    packagePath_ = path_ + packageBaseName + ".msi";
    try {
        platform::writeFile(packagePath_, "placeholder installer package written by kelrun");
    } catch (...) {
        platform::removeFolder(path_);
        throw;
    }
}

// Deleting three times over catches files that the last commands released late.
WorkFolder::~WorkFolder() {
    for (int pass = 0; pass < 3; ++pass) platform::deleteFolderContents(path_);
    platform::removeFolder(path_);
}

}  // namespace kelrun
