#include "tools/kelrun/work_folder.h"

#include "launcher/work_folder.h"
#include "platform/file_utils.h"

namespace kelrun {

WorkFolder::WorkFolder(const std::string& tempFolder, const std::string& packageBaseName)
    : path_(launcher::createWorkFolder(tempFolder)), packagePath_(path_ + packageBaseName + ".msi") {
    try {
        platform::writeFile(packagePath_, "placeholder installer package written by kelrun");
    } catch (...) {
        launcher::removeWorkFolder(path_);
        throw;
    }
}

WorkFolder::~WorkFolder() { launcher::removeWorkFolder(path_); }

}  // namespace kelrun
