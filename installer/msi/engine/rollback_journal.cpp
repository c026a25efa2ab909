#include "installer/msi/engine/rollback_journal.h"

#include <exception>
#include <random>

#include "installer/msi/engine/install_errors.h"
#include "platform/file_copy.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/private_folder.h"
#include "platform/temp_folder.h"

namespace installer::msi {
namespace {

void runSkippingFailure(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception&) {
    }
}

}  // namespace

RollbackJournal::~RollbackJournal() { commit(); }

void RollbackJournal::commit() {
    changes_.clear();
    refreshes_.clear();
    files_.clear();
    if (backupFolder_.empty()) return;
    platform::deleteFolderContents(backupFolder_);
    platform::removeFolder(backupFolder_);
    backupFolder_.clear();
}

std::string RollbackJournal::backupFolder() {
    if (!backupFolder_.empty()) return backupFolder_;
    const std::string temp = platform::addTrailingBackslash(platform::tempFolder());
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temp + "msi-rollback-" + std::to_string(random() % 1000000000u);
        if (platform::createNewPrivateFolder(candidate) == platform::NewFolderResult::Created) {
            backupFolder_ = platform::addTrailingBackslash(candidate);
            return backupFolder_;
        }
    }
    throw InstallError("No rollback folder can be created in " + temp + ".");
}

bool RollbackJournal::journalled(std::string_view windowsPath) const { return files_.count(windowsPath) != 0; }

void RollbackJournal::beforeWritingFile(std::string_view windowsPath) {
    if (journalled(windowsPath)) return;
    files_.emplace(windowsPath);
    if (!platform::fileExists(windowsPath) || platform::folderExists(windowsPath)) {
        changes_.push_back({Kind::CreatedFile, std::string(windowsPath), {}});
        return;
    }
    const std::string copy = backupFolder() + std::to_string(++copies_);
    if (!platform::copyFile(windowsPath, copy))
        throw InstallError("The file " + std::string(windowsPath) +
                           " cannot be saved for rollback before it is changed.");
    changes_.push_back({Kind::SavedFile, std::string(windowsPath), copy});
}

void RollbackJournal::beforeWritingNewFile(std::string_view windowsPath) {
    if (journalled(windowsPath)) return;
    files_.emplace(windowsPath);
    changes_.push_back({Kind::CreatedFile, std::string(windowsPath), {}});
}

void RollbackJournal::folderCreated(std::string_view windowsPath) {
    changes_.push_back({Kind::CreatedFolder, std::string(windowsPath), {}});
}

void RollbackJournal::folderRemoved(std::string_view windowsPath) {
    changes_.push_back({Kind::RemovedFolder, std::string(windowsPath), {}});
}

void RollbackJournal::linkCreated(std::string_view windowsPath) {
    changes_.push_back({Kind::CreatedLink, std::string(windowsPath), {}});
}

void RollbackJournal::beforeRemovingLink(std::string_view windowsPath) {
    if (const auto target = platform::readSymbolicLink(windowsPath))
        changes_.push_back({Kind::RemovedLink, std::string(windowsPath), *target});
}

void RollbackJournal::undoWith(std::function<void()> undo) {
    changes_.push_back({Kind::Call, {}, {}, std::move(undo)});
}

void RollbackJournal::afterRollBack(std::string key, std::function<void()> refresh) {
    for (const auto& [known, _] : refreshes_)
        if (known == key) return;
    refreshes_.emplace_back(std::move(key), std::move(refresh));
}

void RollbackJournal::rollBack() {
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        switch (change->kind) {
            case Kind::CreatedFile:
                platform::deleteFile(change->path);
                break;
            case Kind::SavedFile:
                // Put back in place: the file keeps its owner, access list and hard links.
                runSkippingFailure(
                    [&] { platform::replaceFileContent(change->path, platform::readFile(change->copy)); });
                break;
            case Kind::CreatedFolder:
                platform::removeFolder(change->path);
                break;
            case Kind::RemovedFolder:
                platform::createFolderWithParents(change->path);
                break;
            case Kind::CreatedLink:
                platform::deleteFile(change->path);
                break;
            case Kind::RemovedLink:
                platform::createSymbolicLink(change->path, change->copy);
                break;
            case Kind::Call:
                runSkippingFailure(change->undo);
                break;
        }
    }
    for (const auto& [_, refresh] : refreshes_) runSkippingFailure(refresh);
    changes_.clear();
    refreshes_.clear();
    files_.clear();
}

}  // namespace installer::msi
