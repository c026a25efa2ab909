#pragma once
#include "installer/msi/engine/install_session.h"

// The file and folder actions besides InstallFiles:
//   RemoveFiles    the files recorded for components this run removes, and the RemoveFile rows
//                  (wildcards allowed; no file name: the folder itself) of components installed
//                  (mode 1, 3) or removed (2, 3); then the folders the installation made for the
//                  removed components, except their CreateFolder rows', when empty (deepest first)
//   RemoveFolders  the folders recorded for removed components, CreateFolder rows' included,
//                  when empty (deepest first)
//   MoveFiles      the MoveFile rows of installed components: copy, or move (options 1); what
//                  they leave stays at removal
//   CreateFolders  the CreateFolder rows of installed components
// A file that cannot be deleted now is deleted at the next restart when that can be arranged
// (the run then asks for a restart), else a warning names it.
namespace installer::msi {

PlannedAction planRemoveFiles(Session& session);
PlannedAction planRemoveFolders(Session& session);
PlannedAction planMoveFiles(Session& session);
PlannedAction planCreateFolders(Session& session);

// Deletes one file as above (journalled).
void removeInstalledFile(Session& session, const std::string& windowsPath);
// Writes a file the run makes as a whole: its folder created (recorded with `folderOwner`), its
// earlier content journalled. PlatformError when it cannot.
void writeWholeFile(Session& session, const std::string& windowsPath, std::string_view content,
                    ComponentRecord& folderOwner);

}  // namespace installer::msi
