// The four functions kel.dll exports. No exception crosses them: failures set the thread's last
// error, which GetLastArchiveError reports.
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

#include "archive/archive_error.h"
#include "archive/extract_archive.h"
#include "archive/kel_api.h"
#include "archive/last_error.h"
#include "archive/list_archive.h"
#include "platform/platform_error.h"

// Gives the four functions C linkage and default symbol visibility under GCC or Clang.
#define KEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A listing handed out by OpenListArchive: the entry records and the strings they point to.
struct ListingHandle {
    // The entries' path pointers point into these strings. They are all built before any pointer
    // is taken and never changed afterwards, so the pointers stay valid for the handle's life.
    std::vector<std::string> paths;
    std::vector<KelArchiveEntry> entries;
};

// The handles issued and not yet closed, guarded by handlesLock, so CloseListArchive can ignore
// unknown or repeated handles.
std::mutex handlesLock;
std::unordered_set<ListingHandle*> liveHandles;

// Records the thread's outcome for GetLastArchiveError. ArchiveError keeps its own code and
// PlatformError becomes a write error; anything else counts as a data error. ArchiveError must be
// caught before std::exception, since it derives from std::runtime_error.
template <typename Operation>
bool guarded(Operation&& operation) {
    try {
        operation();
        kel::recordSuccess();
        return true;
    } catch (const kel::ArchiveError& error) {
        kel::recordFailure(error.code(), error.what());
    } catch (const platform::PlatformError& error) {
        kel::recordFailure(KEL_ERROR_WRITE, error.what());
    } catch (const std::bad_alloc&) {
        kel::recordFailure(KEL_ERROR_DATA, "Out of memory");
    } catch (const std::exception& error) {
        kel::recordFailure(KEL_ERROR_DATA, error.what());
    } catch (...) {
        kel::recordFailure(KEL_ERROR_DATA, "Unexpected failure");
    }
    return false;
}

// Copies each item's path, size, packed size, time and attributes into a fixed C record; the
// reserved and padding fields stay zero.
std::unique_ptr<ListingHandle> handleFor(const kel::ArchiveListing& listing) {
    auto handle = std::make_unique<ListingHandle>();
    handle->paths.reserve(listing.items.size());
    for (const auto& item : listing.items) handle->paths.push_back(item.path);
    handle->entries.reserve(listing.items.size());
    for (std::size_t i = 0; i < listing.items.size(); ++i) {
        const auto& item = listing.items[i];
        KelArchiveEntry entry{};
        entry.path = handle->paths[i].c_str();
        entry.size = item.size;
        entry.packedSize = item.packedSize;
        entry.fileTime = item.fileTime;
        entry.attributes = item.attributes;
        handle->entries.push_back(entry);
    }
    return handle;
}

}  // namespace

// The outputs are cleared first, so a failed call leaves null and 0. The four unnamed integer
// arguments are ignored.
KEL_EXPORT intptr_t OpenListArchive(const char* archivePath, int32_t, KelPasswordCallback passwordCallback, int32_t,
                                    int32_t, int32_t, const char* password, KelArchiveEntry** entries,
                                    int32_t* count) {
    if (entries) *entries = nullptr;
    if (count) *count = 0;
    ListingHandle* opened = nullptr;
    guarded([&] {
        std::string nativeArchive = kel::existingArchive(archivePath);
        kel::PasswordSource passwords(password, passwordCallback);
        auto handle = handleFor(kel::listArchive(nativeArchive, passwords));
        // The count is reported as int32_t, so a listing larger than INT32_MAX is refused rather
        // than truncated.
        if (handle->entries.size() > static_cast<std::size_t>(INT32_MAX))
            throw kel::ArchiveError(KEL_ERROR_CANNOT_OPEN, "The archive \"" + nativeArchive + "\" has too many entries");
        // The unique_ptr owns the handle until it is registered. If the insert throws, the handle
        // is freed and guarded records the failure.
        std::lock_guard lock(handlesLock);
        liveHandles.insert(handle.get());
        opened = handle.release();
    });
    // opened is set only at the lambda's last step, so null here means a failure that has already
    // been recorded.
    if (!opened) return 0;
    // An empty archive still yields a non-zero handle, with null entries and a count of 0.
    if (entries) *entries = opened->entries.empty() ? nullptr : opened->entries.data();
    if (count) *count = static_cast<int32_t>(opened->entries.size());
    return reinterpret_cast<intptr_t>(opened);
}

// Erasing under the lock makes a second close of the same handle return early. The delete runs
// outside the lock.
KEL_EXPORT void CloseListArchive(intptr_t handle) {
    auto* listing = reinterpret_cast<ListingHandle*>(handle);
    {
        std::lock_guard lock(handlesLock);
        // Handles this library did not hand out (or already closed) are ignored.
        if (liveHandles.erase(listing) == 0) return;
    }
    delete listing;
}

// mode, the reserved argument and callbackB are ignored. The result is 1 on success and 0 on
// failure.
KEL_EXPORT int32_t ExtractArchive(const char* archivePath, int32_t, const char* destinationFolder,
                                  const KelFileList* targets, int32_t, const char* password,
                                  KelPasswordCallback passwordCallback, KelProgressCallback progressCallback,
                                  KelCallbackB, KelCallbackC callbackC) {
    kel::ExtractRequest request;
    request.archivePath = archivePath;
    request.destinationFolder = destinationFolder;
    request.targets = targets;
    request.password = password;
    request.passwordCallback = passwordCallback;
    request.progressCallback = progressCallback;
    request.replaceCallback = callbackC;
    return guarded([&] { kel::extractArchive(request); }) ? 1 : 0;
}

// The argument is ignored. The code read is the calling thread's own.
KEL_EXPORT int32_t GetLastArchiveError(int32_t) { return kel::lastErrorCode(); }
