#include "installer/msi/engine/file_installer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "installer/msi/engine/cabinet_extractor.h"
#include "installer/msi/engine/folder_listing.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/ascii_text.h"
#include "platform/confined_folder.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace installer::msi {
namespace {

constexpr int fileNoncompressed = 0x2000;
constexpr int fileCompressed = 0x4000;
constexpr int wordCountCompressed = 2;
constexpr std::size_t chunkSize = 1 << 20;

struct FileSource {
    std::string loosePath;  // an uncompressed file of the source, or
    std::string cabinet;    // the Media table's cabinet ("#name" = a stream of the package)
};

// The names in the target folders, letter case ignored, listed once per folder and kept up to
// date while files are written: probing each new name through the file system would search the
// growing folder for a name that differs only in letter case, once per file.
class FolderIndex {
public:
    // The name already there that matches `name` without regard to letter case, if any.
    std::optional<std::string> existing(const std::string& folder, const std::string& name) {
        auto& names = namesIn(folder);
        const auto found = names.find(platform::asciiLowerCase(name));
        if (found == names.end()) return std::nullopt;
        return found->second;
    }
    void added(const std::string& folder, const std::string& name) {
        namesIn(folder).emplace(platform::asciiLowerCase(name), name);
    }

private:
    std::map<std::string, std::string>& namesIn(const std::string& folder) {
        const std::string key = platform::asciiLowerCase(folder);
        auto found = folders_.find(key);
        if (found != folders_.end()) return found->second;
        std::map<std::string, std::string> names;
        for (const std::string& name : matchingFiles(folder, "*")) names.emplace(platform::asciiLowerCase(name), name);
        return folders_.emplace(key, std::move(names)).first->second;
    }
    std::map<std::string, std::map<std::string, std::string>> folders_;
};

bool isExecutable(std::string_view bytes) {
    return bytes.substr(0, 4) ==
               "\x7f"
               "ELF" ||
           bytes.substr(0, 2) == "#!";
}

void writeInstalledFile(Session& session, FolderIndex& index, const std::string& folder, const std::string& fileName,
                        std::string_view bytes, ComponentRecord& owner, ItemProgress& progress) {
    std::string name = fileName;
    const std::string target = folder + name;
    try {
        session.createFolder(folder, owner);
        if (const auto there = index.existing(folder, name)) {
            name = *there;  // replaces the file whose name differs only in letter case
            session.journal.beforeWritingFile(folder + name);
        } else {
            session.journal.beforeWritingNewFile(folder + name);
        }
        platform::ConfinedFolder directory(platform::nativePathOrThrow(folder));
        auto file = directory.createFile({name}, isExecutable(bytes) ? 0755 : 0644);
        std::size_t written = 0;
        while (written < bytes.size()) {
            const std::size_t size = std::min(chunkSize, bytes.size() - written);
            file.write(bytes.data() + written, size);
            written += size;
            progress.bytesDone(written);
        }
        file.commit(std::nullopt);
        index.added(folder, name);
    } catch (const platform::PlatformError& error) {
        throw InstallError("Error 1310. Error writing to file: " + target +
                           ". Verify that you have access to that directory. (" + error.what() + ")");
    }
    progress.finish();
}

bool needsCopy(const Session& session, const FileRow& file, const std::string& target) {
    const auto state = session.selection.components.find(file.component);
    if (state == session.selection.components.end() || !state->second.reinstall) return true;
    if (session.properties.get("REINSTALLMODE").find_first_of("aA") != std::string::npos) return true;
    if (!platform::fileExists(target) || platform::folderExists(target)) return true;
    try {
        return platform::fileSize(target) != file.size;
    } catch (const platform::PlatformError&) {
        return true;
    }
}

// The folders where the source files and external cabinets are looked for, in order.
std::vector<std::string> sourceFolders(const Session& session) {
    std::vector<std::string> folders;
    auto add = [&folders](std::string folder) {
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        if (folder.empty()) return;
        folder = platform::addTrailingBackslash(folder);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    };
    add(session.properties.get("SourceDir"));
    const std::string package = session.database.windowsPath();
    const auto slash = package.find_last_of('\\');
    if (slash != std::string::npos) add(package.substr(0, slash + 1));
    std::string list = session.properties.get("SOURCELIST");
    if (list.size() >= 2 && list.front() == '"' && list.back() == '"') list = list.substr(1, list.size() - 2);
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        add(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

PackageStream cabinetStream(const Session& session, const std::string& cabinet) {
    if (!cabinet.empty() && cabinet[0] == '#') {
        const std::string name = cabinet.substr(1);
        if (PackageStream stream = session.database.stream(name)) return stream;
        throw InstallError("Error 1311. Source file not found (cabinet): " + name + " is not a stream of the package " +
                           session.database.windowsPath() + ".");
    }
    const std::vector<std::string> folders = sourceFolders(session);
    for (const std::string& folder : folders) {
        const std::string path = folder + cabinet;
        if (platform::fileExists(path) && !platform::folderExists(path)) {
            try {
                return memoryStream(platform::readFile(path));
            } catch (const platform::PlatformError& error) {
                throw InstallError("Error 1311. Source file cannot be read (cabinet): " + path + ". (" + error.what() +
                                   ")");
            }
        }
    }
    throw InstallError(
        "Error 1311. Source file not found (cabinet): " + (folders.empty() ? cabinet : folders.front() + cabinet) +
        ". Verify that the file exists and that you can access it.");
}

// An uncompressed file lies in the source tree of the Directory table, or at the root of the
// source when the package is marked compressed (its uncompressed files are then the exceptions).
FileSource sourceOf(const Session& session, const FileRow& file) {
    const bool compressedPackage = (session.tables.wordCount & wordCountCompressed) != 0;
    const bool compressed = (file.attributes & fileCompressed)      ? true
                            : (file.attributes & fileNoncompressed) ? false
                                                                    : compressedPackage;
    FileSource source;
    if (!compressed && compressedPackage) {
        source.loosePath = platform::addTrailingBackslash(session.properties.get("SourceDir")) + longName(file.fileName);
        return source;
    }
    if (!compressed) {
        const ComponentRow* component = session.component(file.component);
        const auto folder =
            component ? session.directories.source.find(component->directory) : session.directories.source.end();
        if (folder == session.directories.source.end())
            throw InstallError("The source folder of the file " + file.key + " is not in the package.");
        source.loosePath = folder->second + longName(file.fileName);
        return source;
    }
    const MediaRow* best = nullptr;
    for (const MediaRow& media : session.tables.media)
        if (media.lastSequence >= file.sequence && (!best || media.lastSequence < best->lastSequence)) best = &media;
    if (!best || best->cabinet.empty())
        throw InstallError("The package has no cabinet for the file " + file.key + " (sequence " +
                           std::to_string(file.sequence) + ").");
    source.cabinet = best->cabinet;
    return source;
}

// An assembly row without File_Application asks for the global assembly cache, which Linux does
// not have: its files are installed into their component's folder like every other file.
void noteGlobalCacheAssemblies(Session& session) {
    for (const AssemblyRow& assembly : session.tables.assemblies) {
        if (!assembly.applicationFile.empty() || !session.installs(assembly.component)) continue;
        const ComponentRow* component = session.component(assembly.component);
        if (!component) continue;
        session.messages.note("The assembly of component " + assembly.component +
                              " belongs in the global assembly cache; Linux has none: installed into " +
                              session.targetFolder(component->directory));
    }
}

}  // namespace

PlannedAction planInstallFiles(Session& session) {
    PlannedAction action{"InstallFiles", "Copying new files", true, {}, {}};
    noteGlobalCacheAssemblies(session);
    auto slot = std::make_shared<std::string_view>();
    auto folderIndex = std::make_shared<FolderIndex>();
    std::vector<std::string> looseSources;                               // per item; empty for cabinet files
    std::map<std::string, std::map<std::string, std::size_t>> cabinets;  // cabinet -> file key -> item
    for (const FileRow& file : session.tables.files) {
        if (!session.installs(file.component)) continue;
        const ComponentRow* component = session.component(file.component);
        if (!component) continue;
        const std::string folder = session.targetFolder(component->directory);
        const std::string name = longName(file.fileName);
        const std::string target = folder + name;
        ComponentRecord& owner = session.recordOf(file.component);
        if (std::find(owner.files.begin(), owner.files.end(), target) == owner.files.end())
            owner.files.push_back(target);
        if (!needsCopy(session, file, target)) continue;
        const FileSource source = sourceOf(session, file);
        const std::size_t index = action.items.size();
        looseSources.push_back(source.loosePath);
        if (!source.cabinet.empty()) cabinets[source.cabinet][file.key] = index;
        const std::string componentKey = file.component;
        action.items.push_back(
            WorkItem{"File: " + name + ",  Directory: " + folder + ",  Size: " + std::to_string(file.size), file.size,
                     [&session, slot, folderIndex, folder, name, componentKey](ItemProgress& progress) {
                         writeInstalledFile(session, *folderIndex, folder, name, *slot, session.recordOf(componentKey),
                                            progress);
                     }});
    }
    action.driver = [&session, slot, looseSources, cabinets](const std::function<void(std::size_t)>& runItem) {
        for (std::size_t index = 0; index < looseSources.size(); ++index) {
            if (looseSources[index].empty()) continue;
            std::string bytes;
            try {
                bytes = platform::readFile(looseSources[index]);
            } catch (const platform::PlatformError& error) {
                throw InstallError("Error 1308. Source file not found: " + looseSources[index] +
                                   ". Verify that the file exists and that you can access it. (" + error.what() + ")");
            }
            *slot = bytes;
            runItem(index);
        }
        for (const auto& [cabinet, files] : cabinets) {
            const PackageStream stream = cabinetStream(session, cabinet);
            std::set<std::string> wanted;
            for (const auto& [key, index] : files) wanted.insert(key);
            extractCabinet(stream, cabinet, wanted, [&](const std::string& key, std::string_view data) {
                *slot = data;
                runItem(files.at(key));
                *slot = {};
            });
        }
    };
    return action;
}

}  // namespace installer::msi
