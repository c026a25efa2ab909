/*
 * Reads 7z archives with libarchive in two passes: a listing of all headers, and an extraction
 * that follows a plan made from that listing. Each pass opens its own Reader. Extraction compares
 * each header's name with the listed item at the same index, so the plan's indexes keep applying.
 * A failure before any data of an entry is returned as an UndecodedEntry, letting the caller hand
 * the rest to another reader. Damage found after data has arrived throws instead.
 */
#include "archive/libarchive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <vector>

#include "archive/archive_error.h"
#include "archive/entry_path.h"
#include "archive/file_time.h"
#include "platform/utf8_text_scope.h"

namespace kel {
namespace {

// The block size for reading the file, and also the size of the shared buffer of zeros used to
// fill holes.
constexpr std::size_t readBlockSize = 1 << 20;

// An archive opened for reading 7z only; entry names come out as UTF-8.
class Reader {
public:
    // utf8_ is declared before handle_, so its scope is in force before archive_read_new and lasts
    // past archive_read_free. A null handle leaves opened_ false.
    explicit Reader(const std::string& nativeArchive) : handle_(archive_read_new()) {
        if (!handle_) return;
        archive_read_support_format_7zip(handle_);
        opened_ = archive_read_open_filename(handle_, nativeArchive.c_str(), readBlockSize) == ARCHIVE_OK;
    }
    ~Reader() {
        if (handle_) archive_read_free(handle_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool opened() const { return opened_; }
    ::archive* get() const { return handle_; }
    std::string error() const {
        const char* text = handle_ ? archive_error_string(handle_) : nullptr;
        return text ? text : "unknown libarchive error";
    }

private:
    platform::Utf8TextScope utf8_;
    ::archive* handle_;
    bool opened_ = false;
};

// The UTF-8 name is used when the plain one is missing. With neither, no item is returned, which
// nextItem's callers treat as a failed header. Attributes: a file with 0444 gets 0x20 | 0x1 =
// 0x21.
std::optional<ArchiveItem> itemFrom(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    if (!name) name = archive_entry_pathname_utf8(entry);
    if (!name) return std::nullopt;
    ArchiveItem item;
    item.name = name;
    item.path = listingPath(item.name);
    item.isFolder = archive_entry_filetype(entry) == AE_IFDIR;
    item.isLink = archive_entry_filetype(entry) == AE_IFLNK;
    if (item.isLink) {
        const char* target = archive_entry_symlink(entry);
        if (!target) target = archive_entry_symlink_utf8(entry);
        item.linkTarget = target ? target : "";
    }
    // An unset or negative size becomes 0.
    item.size = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                    ? static_cast<std::uint64_t>(archive_entry_size(entry))
                    : 0;
    if (archive_entry_mtime_is_set(entry))
        item.fileTime = fileTimeFromUnix(archive_entry_mtime(entry), archive_entry_mtime_nsec(entry));
    unsigned permissions = archive_entry_perm(entry) & 0777;
    item.permissions = permissions;
    item.attributes = item.isFolder ? attributeFolder : attributeArchive;
    if (!(permissions & 0222)) item.attributes |= attributeReadOnly;
    return item;
}

// Headers libarchive reads; nothing when it fails on one.
std::optional<ArchiveItem> nextItem(Reader& reader, bool& ended) {
    archive_entry* entry = nullptr;
    int result = archive_read_next_header(reader.get(), &entry);
    ended = result == ARCHIVE_EOF;
    if (ended || result < ARCHIVE_WARN) return std::nullopt;
    return itemFrom(entry);
}

[[noreturn]] void damaged(const ArchiveItem& item, const std::string& reason) {
    throw ArchiveError(KEL_ERROR_DATA, "Damaged data in archive entry \"" + item.path + "\": " + reason);
}

// Copies the current entry's data into a new file. False when libarchive failed before giving
// any of it (a method it cannot decode); damage after that throws.
bool extractFileData(Reader& reader, const ArchiveItem& item, const std::vector<std::string>& path,
                     DestinationWriter& writer, Progress& progress, std::uint64_t& done) {
    progress.report(item.path, done);
    auto file = writer.beginFile(path, item);
    if (!file) {
        done += item.size;
        return true;
    }
    std::uint64_t written = 0;
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int result = archive_read_data_block(reader.get(), &block, &size, &offset);
        if (result == ARCHIVE_EOF) break;
        if (result == ARCHIVE_WARN) damaged(item, reader.error());
        if (result != ARCHIVE_OK) {
            if (written == 0) return false;
            damaged(item, reader.error());
        }
        static const std::vector<char> zeros(readBlockSize);
        while (offset > 0 && written < static_cast<std::uint64_t>(offset)) {
            std::size_t gap = static_cast<std::size_t>(std::min<std::uint64_t>(offset - written, zeros.size()));
            writer.write(*file, zeros.data(), gap);
            written += gap;
        }
        writer.write(*file, block, size);
        written += size;
        progress.report(item.path, done + written);
    }
    // A short or long result throws, and the file is never finished.
    if (written != item.size)
        damaged(item, "got " + std::to_string(written) + " of " + std::to_string(item.size) + " bytes");
    writer.finishFile(*file, item);
    done += written;
    return true;
}

}  // namespace

// An open or header failure returns no listing, only libarchive's error text, leaving the caller
// to choose another reader.
LibarchiveListing listWithLibarchive(const std::string& nativeArchive) {
    Reader reader(nativeArchive);
    if (!reader.opened()) return {std::nullopt, reader.error()};
    ArchiveListing listing;
    listing.reader = ArchiveReader::libarchive;
    for (;;) {
        bool ended = false;
        auto item = nextItem(reader, ended);
        if (ended) break;
        if (!item) return {std::nullopt, reader.error()};
        listing.items.push_back(std::move(*item));
    }
    return {std::move(listing), {}};
}

// A failed open returns index 0, so the other reader does everything. Unselected entries still
// consume their header; libarchive skips unread data when the next header is read.
std::optional<UndecodedEntry> extractWithLibarchive(const std::string& nativeArchive, const ExtractionPlan& plan,
                                                    DestinationWriter& writer, Progress& progress, std::uint64_t& done) {
    Reader reader(nativeArchive);
    if (!reader.opened()) return UndecodedEntry{0, reader.error()};
    const auto& items = plan.listing.items;
    for (std::size_t index = 0; index < items.size(); ++index) {
        bool ended = false;
        auto read = nextItem(reader, ended);
        // A failed header, or fewer headers than listed, also stops here at that index.
        if (!read) return UndecodedEntry{index, reader.error()};
        const ArchiveItem& item = items[index];
        if (read->name != item.name)
            throw ArchiveError(KEL_ERROR_DATA, "The archive changed while it was read: entry \"" + item.path + "\"");
        if (!plan.selected[index]) continue;
        const auto& path = plan.paths[index];
        if (item.isFolder) {
            writer.createFolder(path);
        } else if (item.isLink) {
            // A link is written as a file holding its target, and its listed size is added to
            // done.
            progress.report(item.path, done);
            writer.writeFile(path, item, item.linkTarget.value_or(""));
            done += item.size;
        } else if (!extractFileData(reader, item, path, writer, progress, done)) {
            return UndecodedEntry{index, reader.error()};
        }
    }
    return std::nullopt;
}

}  // namespace kel
