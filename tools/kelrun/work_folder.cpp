#include "tools/kelrun/work_folder.h"

#include "package/work_folder.h"
#include "platform/file_utils.h"

namespace kelrun {

WorkFolder::WorkFolder(const std::string& tempFolder, const std::string& packageBaseName)
    : path_(package::createWorkFolder(tempFolder)), packagePath_(path_ + packageBaseName + ".msi") {
    try {
        platform::writeFile(packagePath_, "placeholder installer package written by kelrun");
    } catch (...) {
        package::removeWorkFolder(path_);
        throw;
    }
}

WorkFolder::~WorkFolder() { package::removeWorkFolder(path_); }

}  // namespace kelrun
