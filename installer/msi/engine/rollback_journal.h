#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What one run changed on the file system, so that a cancel or a failure can take it back.
// Files about to be replaced or deleted are first copied into a private folder in the temp
// folder; rolling back deletes what the run created, puts the copies back and removes the folders
// it created, newest change first, then runs the refreshes registered for after it (rebuilding a
// database from the files put back, say). Registry changes are not journalled: they live in store
// transactions that are rolled back instead.
namespace installer::msi {

class RollbackJournal {
public:
    RollbackJournal() = default;
    ~RollbackJournal();  // drops the copies
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // Before a file is written: records it as created, or copies the existing file. Throws
    // InstallError when the copy cannot be made.
    void beforeWritingFile(std::string_view windowsPath);
    // Before a file is written where the caller knows that no file is.
    void beforeWritingNewFile(std::string_view windowsPath);
    // Before a file is deleted: copies it. Throws InstallError when the copy cannot be made.
    void beforeDeletingFile(std::string_view windowsPath) { beforeWritingFile(windowsPath); }
    void folderCreated(std::string_view windowsPath);
    void folderRemoved(std::string_view windowsPath);
    // A symbolic link this run made, and one it is about to remove (its target is kept to make it
    // again).
    void linkCreated(std::string_view windowsPath);
    void beforeRemovingLink(std::string_view windowsPath);
    // A program call that took effect: `undo` takes it back in its place among the other changes.
    // A failing undo is skipped as other single failures are.
    void undoWith(std::function<void()> undo);
    // Runs once after a roll back, in the order first registered; a second registration under the
    // same key is dropped.
    void afterRollBack(std::string key, std::function<void()> refresh);

    // Takes back every recorded change, newest first; single failures are skipped.
    void rollBack();
    // Keeps every recorded change: forgets them and drops the copies.
    void commit();

private:
    enum class Kind { CreatedFile, SavedFile, CreatedFolder, RemovedFolder, CreatedLink, RemovedLink, Call };
    struct Change {
        Kind kind;
        std::string path;
        std::string copy;  // SavedFile: where the earlier content is kept; RemovedLink: the link's target
        std::function<void()> undo = {};  // Call
    };
    std::string backupFolder();
    bool journalled(std::string_view windowsPath) const;

    std::vector<Change> changes_;
    std::vector<std::pair<std::string, std::function<void()>>> refreshes_;
    std::set<std::string, std::less<>> files_;  // paths with a CreatedFile or SavedFile change
    std::string backupFolder_;
    unsigned copies_ = 0;
};

}  // namespace installer::msi
