/*
 * Checks a caller's target list and turns it into one selection flag per listing entry. Names are
 * matched, ignoring case, through a map from each lowercased listing path to every entry with that
 * path. A selected folder pulls in every entry whose path lies below it.
 */
#include "archive/target_selection.h"

#include <string>
#include <unordered_map>

#include "archive/archive_error.h"
#include "archive/entry_path.h"
#include "platform/ascii_text.h"

namespace kel {
namespace {

std::vector<std::string> targetNames(const KelFileList* targets) {
    std::vector<std::string> names;
    // A null list or a count of 0 or less gives no names. A positive count with a null path array
    // or a null path throws.
    if (!targets || targets->count <= 0) return names;
    if (!targets->paths)
        throw ArchiveError(KEL_ERROR_ENTRY_NOT_FOUND, "The target list has " + std::to_string(targets->count) +
                                                          " entries but no paths");
    for (int32_t i = 0; i < targets->count; ++i) {
        const char* path = targets->paths[i];
        if (!path) throw ArchiveError(KEL_ERROR_ENTRY_NOT_FOUND, "Target " + std::to_string(i + 1) + " has no path");
        names.emplace_back(path);
    }
    return names;
}

bool isBelow(const std::string& path, const std::string& folder) {
    // The character after the folder prefix must be a backslash. For folder "Docs", "docs\a.txt"
    // is below it, but "Docs2\b" and "Docs" itself are not.
    return path.size() > folder.size() && path[folder.size()] == '\\' &&
           platform::equalsIgnoringCase(std::string_view(path).substr(0, folder.size()), folder);
}

}  // namespace

void checkTargetNames(const KelFileList* targets) {
    for (const auto& name : targetNames(targets))
        if (hasWildcard(name))
            throw ArchiveError(KEL_ERROR_ILLEGAL_WILDCARD_PATH, "Wildcards in the target name \"" + name + "\"");
}

std::vector<bool> selectEntries(const ArchiveListing& listing, const KelFileList* targets) {
    const auto& items = listing.items;
    // Only a null list selects everything; a list with a count of 0 selects nothing.
    if (!targets) return std::vector<bool>(items.size(), true);
    checkTargetNames(targets);
    std::unordered_map<std::string, std::vector<std::size_t>> byPath;
    for (std::size_t i = 0; i < items.size(); ++i) byPath[platform::asciiLowerCase(items[i].path)].push_back(i);
    std::vector<bool> selected(items.size(), false);
    for (const auto& name : targetNames(targets)) {
        auto found = byPath.find(platform::asciiLowerCase(listingPath(name)));
        if (found == byPath.end())
            throw ArchiveError(KEL_ERROR_ENTRY_NOT_FOUND, "The archive has no entry \"" + name + "\"");
        for (std::size_t index : found->second) {
            // An already selected entry is skipped, which also avoids rescanning the listing for a
            // folder reached twice.
            if (selected[index]) continue;
            selected[index] = true;
            if (!items[index].isFolder) continue;
            for (std::size_t j = 0; j < items.size(); ++j)
                if (isBelow(items[j].path, items[index].path)) selected[j] = true;
        }
    }
    return selected;
}

}  // namespace kel
