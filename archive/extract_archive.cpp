/*
 * Drives one extraction. It resolves the archive, checks the target names, lists the archive with
 * whichever reader can, selects entries, fills in link targets missing from the 7-Zip program's
 * listing, and checks every selected path before any writer exists. Files are then written by
 * libarchive in archive order. If libarchive stops on an entry, the 7-Zip program takes over from
 * that index through a staging folder. done carries the bytes finished across both readers, so
 * progress only grows.
 */
#include "archive/extract_archive.h"

#include <set>

#include "archive/archive_error.h"
#include "archive/destination_writer.h"
#include "archive/entry_path.h"
#include "archive/libarchive_reader.h"
#include "archive/list_archive.h"
#include "archive/seven_zip_program.h"
#include "archive/target_selection.h"

namespace kel {
namespace {

// The staging folder's name prefix inside the destination, the subfolder the program extracts
// into, and the file listing the entry names the program is given.
constexpr const char* stagingPrefix = ".kel-staging-";
constexpr const char* stagedFiles = "files";
constexpr const char* stagedNameList = "names.txt";

// Link targets the 7-Zip program's listing does not show: read as the links' contents.
void readLinkTargets(const std::string& nativeArchive, PasswordSource& passwords, ArchiveListing& listing,
                     const std::vector<bool>& selected) {
    // Every selected link lacking a target is requested in one program call. The code takes the
    // returned contents as the targets laid end to end in link order, and cuts each one by the
    // link's size. Example: sizes 3 and 5 with "abcdefgh" give "abc" and "defgh"; contents that
    // are too short throw a data error.
    std::vector<std::size_t> links;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < listing.items.size(); ++i) {
        if (!selected[i] || !listing.items[i].isLink || listing.items[i].linkTarget) continue;
        links.push_back(i);
        names.push_back(listing.items[i].name);
    }
    if (links.empty()) return;
    SevenZipProgram program(nativeArchive, "it holds links");
    std::string contents = program.readEntries(nativeArchive, passwords, names);
    std::size_t offset = 0;
    for (std::size_t index : links) {
        ArchiveItem& item = listing.items[index];
        if (offset + item.size > contents.size())
            throw ArchiveError(KEL_ERROR_DATA, "Cannot read the target of link \"" + item.path + "\"");
        item.linkTarget = contents.substr(offset, item.size);
        offset += item.size;
    }
}

// The path of every selected entry below the destination; throws for an unsafe one.
std::vector<std::vector<std::string>> checkedPaths(const ArchiveListing& listing, const std::vector<bool>& selected) {
    // One slot per listed item, left empty for unselected ones, so indexes match listing.items and
    // selected.
    std::vector<std::vector<std::string>> paths(listing.items.size());
    for (std::size_t i = 0; i < listing.items.size(); ++i) {
        if (!selected[i]) continue;
        const ArchiveItem& item = listing.items[i];
        paths[i] = safeRelativePath(item.name);
        // A link whose target is still unknown is checked as "", which linkLeadsOutside treats as
        // outside, so such a link refuses the whole extraction.
        if (item.isLink && linkLeadsOutside(paths[i], item.linkTarget.value_or("")))
            throw ArchiveError(KEL_ERROR_UNSAFE_ENTRY, "Refusing archive entry \"" + item.path +
                                                           "\": it is a link leading out of the destination folder");
    }
    return paths;
}

// Folders count as zero bytes. from lets the program's share cover only what remains after
// libarchive stopped.
std::uint64_t selectedSize(const ArchiveListing& listing, const std::vector<bool>& selected, std::size_t from) {
    std::uint64_t total = 0;
    for (std::size_t i = from; i < listing.items.size(); ++i)
        if (selected[i] && !listing.items[i].isFolder) total += listing.items[i].size;
    return total;
}

// Where the 7-Zip program leaves an entry below its output folder: it splits names at "/" only.
std::vector<std::string> stagedPath(const std::string& name) {
    std::vector<std::string> path = {stagedFiles};
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty() && part != ".") path.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return path;
}

// A private folder inside the destination, removed with everything in it when done.
class StagingFolder {
public:
    // The members are initialized in declaration order: name_ is set before folder_ opens it. The
    // destructor removes the staging tree, including any staged file that was never moved, also
    // when an exception unwinds.
    explicit StagingFolder(platform::ConfinedFolder& destination)
        : destination_(destination), name_(destination.createPrivateFolder(stagingPrefix)),
          folder_(destination.nativePath({name_})) {}
    ~StagingFolder() { destination_.removeTree({name_}); }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    platform::ConfinedFolder& folder() { return folder_; }

private:
    platform::ConfinedFolder& destination_;
    std::string name_;
    platform::ConfinedFolder folder_;
};

// Extracts the selected entries from `from` on with the 7-Zip program: into a private staging
// folder, then moved into place through the destination writer, so the program never writes
// into the destination itself (nor through a link there).
void extractWithProgram(const std::string& nativeArchive, const std::string& reason, PasswordSource& passwords,
                        const ExtractionPlan& plan, std::size_t from, DestinationWriter& writer, Progress& progress,
                        std::uint64_t& done) {
    // Folders are created and files collected from `from` on. Links are written last, after every
    // file has been moved into place.
    const auto& items = plan.listing.items;
    std::vector<std::size_t> files;
    for (std::size_t i = from; i < items.size(); ++i) {
        if (!plan.selected[i]) continue;
        if (items[i].isFolder) writer.createFolder(plan.paths[i]);
        else if (!items[i].isLink) files.push_back(i);
    }
    if (!files.empty()) {
        SevenZipProgram program(nativeArchive, reason);
        StagingFolder staging(writer.folder());
        std::string names;
        for (std::size_t index : files) names += items[index].name + "\n";
        staging.folder().createFolder({stagedFiles});
        // The name list is private to this user (0600) and is committed without setting a time.
        auto nameList = staging.folder().createFile({stagedNameList}, 0600);
        nameList.write(names.data(), names.size());
        nameList.commit(std::nullopt);

        // Program progress scales the remaining bytes by its percentage. Example: base 1000, size
        // 400 and 50 percent report 1200.
        const std::uint64_t base = done, size = selectedSize(plan.listing, plan.selected, from);
        std::string current = items[files.front()].path;
        program.extract(nativeArchive, passwords, staging.folder(), stagedFiles,
                        staging.folder().nativePath({stagedNameList}), [&](int percent, const std::string& entry) {
                            // An empty entry name keeps the last reported name. Names are shown in
                            // listing form.
                            if (!entry.empty()) current = listingPath(entry);
                            progress.report(current, base + size * static_cast<std::uint64_t>(percent) / 100);
                        });
        progress.report(current, base + size);
        std::set<std::string> moved;
        for (std::size_t index : files) {
            const ArchiveItem& item = items[index];
            // An entry repeating an earlier name is skipped, because the staged file for that name
            // has already been moved.
            if (!moved.insert(item.name).second) continue;
            auto source = stagedPath(item.name);
            if (staging.folder().facts(source).kind != platform::EntryKind::file)
                throw ArchiveError(KEL_ERROR_DATA, "The 7-Zip program did not extract \"" + item.path + "\"");
            writer.moveFile(staging.folder(), source, plan.paths[index], item);
        }
        // done counts the whole share, including files kept by the replace callback.
        done = base + size;
    }
    for (std::size_t i = from; i < items.size(); ++i)
        if (plan.selected[i] && items[i].isLink) writer.writeFile(plan.paths[i], items[i], items[i].linkTarget.value_or(""));
}

}  // namespace

void extractArchive(const ExtractRequest& request) {
    std::string nativeArchive = existingArchive(request.archivePath);
    checkTargetNames(request.targets);
    PasswordSource passwords(request.password, request.passwordCallback);
    ArchiveListing listing = listArchive(nativeArchive, passwords);
    std::vector<bool> selected = selectEntries(listing, request.targets);
    // Only the program's listing lacks link targets. They must be filled in before checkedPaths,
    // which refuses any link with an unknown target.
    if (listing.reader == ArchiveReader::sevenZipProgram) readLinkTargets(nativeArchive, passwords, listing, selected);
    ExtractionPlan plan{listing, selected, checkedPaths(listing, selected)};

    // A null destination is passed to the writer as an empty string.
    DestinationWriter writer(request.destinationFolder ? request.destinationFolder : "", request.replaceCallback);
    Progress progress(request.progressCallback, selectedSize(listing, selected, 0));
    std::uint64_t done = 0;
    // An archive only the program can list is extracted by it entirely, from index 0.
    if (listing.reader == ArchiveReader::sevenZipProgram) {
        extractWithProgram(nativeArchive, "libarchive cannot read it", passwords, plan, 0, writer, progress, done);
        return;
    }
    // undecoded names the index where libarchive stopped. Entries before it are already written,
    // and the program resumes from that entry on.
    auto undecoded = extractWithLibarchive(nativeArchive, plan, writer, progress, done);
    if (undecoded)
        extractWithProgram(nativeArchive,
                           "libarchive cannot decode entry \"" + listing.items[undecoded->index].path + "\" (" +
                               undecoded->reason + ")",
                           passwords, plan, undecoded->index, writer, progress, done);
}

}  // namespace kel
