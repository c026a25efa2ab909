/*
 * Translates Windows folder paths to native ones and reads them with std::filesystem. A folder
 * that cannot be translated or read gives no names, and counts as not empty.
 */
#include "installer/msi/engine/folder_listing.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_search.h"
#include "platform/windows_path.h"

namespace installer::msi {

std::vector<std::string> matchingFiles(std::string_view windowsFolder, std::string_view pattern) {
    std::vector<std::string> names;
    const auto native = platform::toNativePath(windowsFolder);
    if (!native) return names;
    std::error_code error;
    // Iteration stops at the first error and keeps the names found so far.
    for (std::filesystem::directory_iterator entry(*native, error), end; !error && entry != end;
         entry.increment(error)) {
        // Entries whose type cannot be read, entries that are not regular files and symlinks are
        // all skipped.
        if (!entry->is_regular_file(error) || entry->is_symlink(error)) continue;
        const std::string name = entry->path().filename().string();
        if (platform::matchesWildcard(name, pattern)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool folderIsEmpty(std::string_view windowsFolder) {
    const auto native = platform::toNativePath(windowsFolder);
    std::error_code error;
    // A read error gives false, so addFolderRemovals hands such a folder over instead of removing
    // it.
    return native && std::filesystem::is_empty(*native, error) && !error;
}

}  // namespace installer::msi
