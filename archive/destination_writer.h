#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_item.h"
#include "archive/kel_api.h"
#include "platform/confined_folder.h"

namespace kel {

// Writes extracted entries below the destination folder, never following a link found there.
// Existing files are replaced, after asking the replace callback when there is one (4 = yes to
// all; any other answer skips that file). System failures become ArchiveError (KEL_ERROR_WRITE).
class DestinationWriter {
public:
    // Creates the destination folder (a Windows path) with its parents when it is missing.
    DestinationWriter(const std::string& windowsDestination, KelCallbackC askReplace);

    platform::ConfinedFolder& folder() { return folder_; }

    void createFolder(const std::vector<std::string>& path);

    // A file being written; nothing when the caller chose to keep the existing one.
    std::optional<platform::ConfinedFolder::NewFile> beginFile(const std::vector<std::string>& path,
                                                               const ArchiveItem& item);
    void write(platform::ConfinedFolder::NewFile& file, const void* data, std::size_t size);
    void finishFile(platform::ConfinedFolder::NewFile& file, const ArchiveItem& item);

    // A whole file at once (a link's target, written as the file's contents).
    void writeFile(const std::vector<std::string>& path, const ArchiveItem& item, std::string_view contents);
    // Moves a file another reader left in a staging folder into place.
    void moveFile(const platform::ConfinedFolder& staging, const std::vector<std::string>& stagedPath,
                  const std::vector<std::string>& path, const ArchiveItem& item);

private:
    bool mayReplace(const std::vector<std::string>& path, const ArchiveItem& item);

    std::string windowsDestination_;
    platform::ConfinedFolder folder_;
    KelCallbackC askReplace_;
    bool replaceAll_ = false;
};

}  // namespace kel
