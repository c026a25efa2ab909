#include "launcher/work_folder.h"

#include "platform/file_utils.h"
#include "platform/private_folder.h"

namespace launcher {

std::string createWorkFolder(const std::string& tempFolder) {
    const std::string parent = platform::addTrailingBackslash(tempFolder);
    for (unsigned long long n = 1;; ++n) {
        const std::string candidate = parent + "kel" + std::to_string(n);
        if (platform::createNewPrivateFolder(candidate) == platform::NewFolderResult::Created) return candidate + "\\";
    }
}

void removeWorkFolder(const std::string& workFolder) {
    if (workFolder.empty() || !platform::folderExists(workFolder)) return;
    for (int pass = 0; pass < 3; ++pass) platform::deleteFolderContents(workFolder);
    platform::removeFolder(platform::removeTrailingBackslash(workFolder));
}

}  // namespace launcher
