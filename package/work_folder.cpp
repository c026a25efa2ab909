/*
 * Makes and removes numbered private folders of a run; createWorkFolder is
 * createNumberedPrivateFolder with the prefix "kel".
 */
#include "package/work_folder.h"

#include "platform/file_utils.h"
#include "platform/private_folder.h"

namespace package {

std::string createWorkFolder(const std::string& tempFolder) { return createNumberedPrivateFolder(tempFolder, "kel"); }

std::string createNumberedPrivateFolder(const std::string& parent, const std::string& prefix) {
    const std::string folder = platform::addTrailingBackslash(parent);
    for (unsigned long long n = 1;; ++n) {
        const std::string candidate = folder + prefix + std::to_string(n);
        // Any result other than Created moves on to the next number; the loop has no bound and
        // ends only on creation or when the call throws.
        if (platform::createNewPrivateFolder(candidate) == platform::NewFolderResult::Created) return candidate + "\\";
    }
}

void removeWorkFolder(const std::string& workFolder) {
    if (workFolder.empty() || !platform::folderExists(workFolder)) return;
    for (int pass = 0; pass < 3; ++pass) platform::deleteFolderContents(workFolder);
    platform::removeFolder(platform::removeTrailingBackslash(workFolder));
}

}  // namespace package
