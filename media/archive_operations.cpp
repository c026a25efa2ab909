// The program's archive operations on kel.dll: list, extract, codec folders.
#include "media/archive_operations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include "platform/file_utils.h"
#include "platform/registry/registry.h"
#include "script/executor/predefined_variables.h"

namespace media {
namespace {

constexpr int extractMode = 1;
constexpr std::int32_t answerYesToAll = 4;
constexpr const char* codecRegistryKey = "SOFTWARE\\Halvecor\\Corvanta\\Seven Zip";

// The password of the operation running on this thread, handed to the library once when it asks.
struct PasswordOffer {
    std::string password;
    bool handedOver = false;
};
thread_local PasswordOffer passwordOffer;

void offerPassword(const std::string& password) { passwordOffer = {password, false}; }

std::int32_t answerPassword(char* buffer) {
    if (passwordOffer.password.empty() || passwordOffer.handedOver || buffer == nullptr) return 0;
    const std::size_t length = std::min<std::size_t>(passwordOffer.password.size(), KEL_PASSWORD_CAPACITY - 1);
    std::memcpy(buffer, passwordOffer.password.data(), length);
    buffer[length] = '\0';
    passwordOffer.handedOver = true;
    return 1;
}

std::int32_t alwaysContinue(const char*, std::int64_t, std::int64_t) { return 1; }

std::int32_t answerCallbackB(std::intptr_t, std::intptr_t) { return 1; }

std::int32_t answerCallbackC(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                             std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) {
    return answerYesToAll;
}

std::string listingErrorText(std::int32_t code) {
    switch (code) {
        case KEL_ERROR_ARCHIVE_NOT_FOUND: return "The archive file was not found";
        case KEL_ERROR_ILLEGAL_WILDCARD_PATH: return "Illegal path used in a wildcard expression";
        case KEL_ERROR_CANNOT_OPEN: return "The archive cannot be opened: unsupported archive or incorrect password";
        default: return "General failure opening archive";
    }
}

ArchiveOutcome failure(std::string text) { return {false, std::move(text)}; }

// Closes a listing handle when it goes out of scope.
class ListingHandle {
public:
    explicit ListingHandle(std::intptr_t handle) : handle_(handle) {}
    ~ListingHandle() { CloseListArchive(handle_); }
    ListingHandle(const ListingHandle&) = delete;
    ListingHandle& operator=(const ListingHandle&) = delete;

private:
    std::intptr_t handle_;
};

}  // namespace

ArchiveOutcome listArchive(const std::string& archivePath, const std::string& password,
                           std::vector<std::string>* names) {
    try {
        if (names) names->clear();
        offerPassword(password);
        KelArchiveEntry* entries = nullptr;
        std::int32_t count = 0;
        const std::intptr_t handle =
            OpenListArchive(archivePath.c_str(), 0, answerPassword, 0, 0, 0, password.c_str(), &entries, &count);
        if (handle == 0) return failure(listingErrorText(GetLastArchiveError(0)));
        const ListingHandle closer(handle);
        if (names && entries) {
            names->reserve(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
            for (std::int32_t i = 0; i < count; ++i) names->emplace_back(entries[i].path ? entries[i].path : "");
        }
        return {true, {}};
    } catch (const std::exception& error) {
        return failure(error.what());
    }
}

ArchiveOutcome extractArchive(const std::string& archivePath, const std::string& password,
                              const std::string& destinationFolder, const std::vector<std::string>* targets,
                              KelProgressCallback progress) {
    try {
        std::vector<std::string> listed;
        if (!targets) {
            const ArchiveOutcome listing = listArchive(archivePath, password, &listed);
            if (!listing.succeeded) return listing;
            targets = &listed;
        }
        if (targets->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return failure("Too many entries to extract from " + archivePath);
        std::vector<const char*> paths;
        paths.reserve(targets->size());
        for (const std::string& name : *targets) paths.push_back(name.c_str());
        const KelFileList fileList{paths.data(), static_cast<std::int32_t>(paths.size())};

        offerPassword(password);
        const std::int32_t extracted =
            ExtractArchive(archivePath.c_str(), extractMode, destinationFolder.c_str(), &fileList, 0, password.c_str(),
                           answerPassword, progress ? progress : alwaysContinue, answerCallbackB, answerCallbackC);
        if (extracted == 0) return failure("#" + std::to_string(GetLastArchiveError(0)));
        return {true, {}};
    } catch (const std::exception& error) {
        return failure(error.what());
    }
}

std::string codecFolder() { return script::applicationDataFolder(false) + "Seven Zip\\"; }

bool installCodecs() {
    try {
        const std::string folder = codecFolder();
        if (!platform::createFolderWithParents(folder + "Codecs") ||
            !platform::createFolderWithParents(folder + "Formats"))
            return false;
        platform::registry::writeValue(platform::registry::Hive::CurrentUser, codecRegistryKey, "Path",
                                       platform::registry::Value::string(folder));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace media
