/*
 * Builds the plans for the RemoveFiles, RemoveFolders, MoveFiles and CreateFolders actions. Each
 * plan function reads the session's tables or the records of earlier installs and queues WorkItem
 * closures. These closures hold the session by reference and do the disk work only when the action
 * runs. Every deletion or write is journalled before it happens. Folders are taken back deepest
 * first, and a folder that cannot go yet is passed to a component that stays, through its
 * ComponentRecord. Files matched by wildcards are listed when the plan is built, not when its
 * items run.
 */
#include "installer/msi/engine/folder_actions.h"

#include <algorithm>
#include <set>

#include "installer/msi/engine/folder_listing.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/file_copy.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"

namespace installer::msi {
namespace {

// Bits of a RemoveFile row's install mode; mode 3 sets both, so such a row applies whether its
// component is installed or removed.
constexpr int removeOnInstall = 1;
constexpr int removeOnUninstall = 2;

// A row counts when its component is installed and bit 1 is set, or when it is removed and bit 2
// is set.
bool rowApplies(const Session& session, const RemoveFileRow& row) {
    return (session.installs(row.component) && (row.installMode & removeOnInstall)) ||
           (session.removes(row.component) && (row.installMode & removeOnUninstall));
}

// The folder part keeps its trailing backslash, e.g. "C:\App\a.txt" gives {"C:\App\", "a.txt"}; a
// path without a backslash gives an empty folder.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.find_last_of('\\');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A folder recorded for a component that is removed but still holds something (files of
// components that stay) passes to a component that stays, so that it goes with the last of them.
void handOver(Session& session, const std::string& folder) {
    // Only the first wanted component in the selection's order takes the folder, and only if its
    // record lacks it; when no component is wanted, the folder ends up in no record.
    for (auto& [key, state] : session.selection.components) {
        if (!state.wanted) continue;
        auto& folders = session.recordOf(key).folders;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.insert(folders.begin(), folder);
        return;
    }
}

}  // namespace

void writeWholeFile(Session& session, const std::string& windowsPath, std::string_view content,
                    ComponentRecord& folderOwner) {
    // The folder is created first so that the write can succeed, and it is recorded with
    // `folderOwner`.
    session.createFolder(platform::folderOf(windowsPath), folderOwner);
    // The earlier content is journalled before the file is replaced.
    session.journal.beforeWritingFile(windowsPath);
    platform::replaceFileContent(windowsPath, content);
}

void removeInstalledFile(Session& session, const std::string& windowsPath) {
    // A missing path, or one that is a folder, is left alone without a journal entry.
    if (!platform::fileExists(windowsPath) || platform::folderExists(windowsPath)) return;
    session.journal.beforeDeletingFile(windowsPath);
    // Falls back from deleting now, to deleting at restart with a reboot requested, to a warning
    // that lets the run go on rather than failing it.
    if (platform::deleteFile(windowsPath)) return;
    if (platform::deleteFileAtRestart(windowsPath)) {
        session.rebootRequired = true;
        session.messages.note("The file " + windowsPath + " is removed at the next restart.");
        return;
    }
    session.messages.warning("Error 1907. The file " + windowsPath +
                             " could not be removed. Verify that you have access to it.");
}

namespace {

// Removes each folder that is empty, deepest first; one that still holds something is handed over.
void addFolderRemovals(Session& session, PlannedAction& action, std::vector<std::string> folders) {
    // Longer paths sort first, so a subfolder always comes before its parent: "C:\A\B" goes before
    // "C:\A". Equal lengths sort by name so that duplicates end up next to each other.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    // std::unique only drops adjacent duplicates; the sort above makes equal paths adjacent.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) {
        // The closure holds the session by reference, so the session must outlive the action's
        // items; the folder is captured by value.
        action.items.push_back(WorkItem{"Folder: " + folder, progressStep, [&session, folder](ItemProgress&) {
                                            if (!platform::folderExists(folder)) return;
                                            // A folder is handed over both when it still holds
                                            // something and when removing it fails.
                                            if (folderIsEmpty(folder) && platform::removeFolder(folder))
                                                session.journal.folderRemoved(folder);
                                            else
                                                handOver(session, folder);
                                        }});
    }
}

// The folders the installation made for the components this run removes; `withCreateFolderRows`
// false leaves out the folders of their CreateFolder rows, which only RemoveFolders takes back.
std::vector<std::string> foldersOfRemovedComponents(const Session& session, bool withCreateFolderRows) {
    // CreateFolder targets are stripped of their trailing backslash so that they compare as exact
    // strings with the recorded folders.
    std::set<std::string> createFolderRows;
    for (const CreateFolderRow& row : session.tables.createFolders)
        createFolderRows.insert(platform::removeTrailingBackslash(session.targetFolder(row.directory)));
    std::vector<std::string> folders;
    for (const auto& [key, record] : session.previous.components) {
        // Only components this run removes count; their folders come from the records of the
        // earlier install.
        if (!session.removes(key)) continue;
        for (const std::string& folder : record.folders)
            if (withCreateFolderRows || !createFolderRows.count(folder)) folders.push_back(folder);
    }
    return folders;
}

}  // namespace

// Files of removed components and RemoveFile rows (a row without a file name: its folder when
// empty), then the folders the installation made for the removed components' files.
PlannedAction planRemoveFiles(Session& session) {
    PlannedAction action{"RemoveFiles", "Removing files", false, {}, {}};
    // Paths already queued are skipped, so a file that is both recorded and matched by a
    // RemoveFile row gets one item.
    std::set<std::string> planned;
    auto add = [&](const std::string& path) {
        if (!planned.insert(path).second) return;
        const auto [folder, name] = splitPath(path);
        action.items.push_back(WorkItem{"File: " + name + ", Directory: " + folder, progressStep,
                                        [&session, path](ItemProgress&) { removeInstalledFile(session, path); }});
    };
    for (const auto& [key, record] : session.previous.components) {
        if (!session.removes(key)) continue;
        for (const std::string& file : record.files) add(file);
    }
    // CreateFolder rows' folders are left out here; RemoveFolders takes them back.
    std::vector<std::string> folders = foldersOfRemovedComponents(session, false);
    for (const RemoveFileRow& row : session.tables.removeFiles) {
        if (!rowApplies(session, row)) continue;
        const std::string folder = session.folderOfProperty(row.folderProperty);
        // A row whose folder property resolves to nothing is skipped.
        if (folder.empty()) continue;
        // A row without a file name names its folder, which joins the folders removed when empty.
        if (row.fileName.empty())
            folders.push_back(platform::removeTrailingBackslash(folder));
        else
            for (const std::string& name : matchingFiles(folder, longName(row.fileName))) add(folder + name);
    }
    // Folder items come after all file items, so a folder is emptied before the attempt to remove
    // it.
    addFolderRemovals(session, action, std::move(folders));
    return action;
}

PlannedAction planRemoveFolders(Session& session) {
    PlannedAction action{"RemoveFolders", "Removing folders", false, {}, {}};
    addFolderRemovals(session, action, foldersOfRemovedComponents(session, true));
    return action;
}

PlannedAction planMoveFiles(Session& session) {
    PlannedAction action{"MoveFiles", "Moving files", false, {}, {}};
    for (const MoveFileRow& row : session.tables.moveFiles) {
        if (!session.installs(row.component)) continue;
        const std::string source = session.folderOfProperty(row.sourceFolderProperty);
        const std::string destination = session.folderOfProperty(row.destinationFolderProperty);
        // A row is skipped when either folder property is empty.
        if (source.empty() || destination.empty()) continue;
        // Without a source name, every file in the source folder matches.
        const std::string pattern = row.sourceName.empty() ? "*" : longName(row.sourceName);
        // A wildcard or an empty DestName keeps each file's own name; otherwise the single name is
        // replaced by DestName.
        const bool wildcard = pattern.find_first_of("*?") != std::string::npos;
        const bool move = (row.options & 1) != 0;
        // The key is copied so that the closure does not refer to the table row.
        const std::string componentKey = row.component;
        // Files are listed at plan time; each match becomes its own item.
        for (const std::string& name : matchingFiles(source, pattern)) {
            const std::string from = source + name;
            const std::string to =
                destination + (wildcard || row.destinationName.empty() ? name : longName(row.destinationName));
            action.items.push_back(
                WorkItem{"File: " + name + ",  Directory: " + destination, progressStep,
                         [&session, from, to, destination, move, componentKey](ItemProgress&) {
                             ComponentRecord& owner = session.recordOf(componentKey);
                             // Only the destination folder is recorded with the component; the
                             // copied file is not recorded, so it stays when the component is
                             // removed.
                             session.createFolder(destination, owner);
                             session.journal.beforeWritingFile(to);
                             // A failed copy throws, so the source of a move is only deleted after
                             // a successful copy.
                             if (!platform::copyFile(from, to))
                                 throw InstallError("Error 1310. Error writing to file: " + to + " (copying " + from +
                                                    "). Verify that you have access to that directory.");
                             // The source is deleted through removeInstalledFile, which journals
                             // it and falls back to deletion at restart.
                             if (move) removeInstalledFile(session, from);
                         }});
        }
    }
    return action;
}

PlannedAction planCreateFolders(Session& session) {
    PlannedAction action{"CreateFolders", "Creating folders", false, {}, {}};
    for (const CreateFolderRow& row : session.tables.createFolders) {
        if (!session.installs(row.component)) continue;
        const std::string folder = session.targetFolder(row.directory);
        // A row whose directory resolves to nothing is skipped.
        if (folder.empty()) continue;
        const std::string componentKey = row.component;
        action.items.push_back(
            WorkItem{"Folder: " + folder, progressStep, [&session, folder, componentKey](ItemProgress&) {
                         // The folder is recorded with the component, so RemoveFolders takes it
                         // back when the component is removed.
                         session.createFolder(folder, session.recordOf(componentKey));
                     }});
    }
    return action;
}

}  // namespace installer::msi
