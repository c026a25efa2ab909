// How the deferred changes of a script become the installer package's tables.
//
// Every change has its change key K (computed as the setup program computes it). Its component
// "C" + K is installed when its activation property AK = "TRUE"; its parameter properties PK_1,
// PK_2, ... carry the values the script recorded, in the order below. A folder is either a
// directory named PK_n (a property with a directory's name places that directory) or, where the
// table names a folder by property, the property PK_n itself.
//
//   Install Files      p1 source path as kelpack reads it (folder, file, or folder\pattern),
//                      p2 TRUE: sub-folders too, p3 destination folder (PK_1), p4-p12 unused.
//                      Directory PK_1 (sub-folders below it), files in the cabinet; with web
//                      media loose files, PK_1's source folder being <media>\K below SourceDir.
//   Create Folder      p1 folder (PK_1). Directory PK_1 with a CreateFolder row.
//   Write Registry     p1 root (0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER, 2 HKEY_LOCAL_MACHINE,
//                      3 HKEY_USERS), p2 type ("" or REG_SZ, REG_EXPAND_SZ, REG_DWORD), p3 key path
//                      (PK_1), p4 value name (PK_2, empty: the default value), p5 data (PK_3),
//                      p6 TRUE: kept when the product is removed, p7 unused. A Registry row.
//   Edit INI File      p1 folder of the INI file (PK_1), p2 file name, p3 how (empty or 0 sets the
//                      entry, 1 only when it is missing, 3 adds the value to a comma list),
//                      p4 section (PK_2), p5 key (PK_3), p6 value (PK_4). An IniFile row.
//   Set Environment    p1 variable name, p2 value (PK_1), p3 TRUE: appended to the present value,
//                      p4 TRUE: kept when the product is removed, p5-p6 unused. An Environment row.
//   Create Shortcut    p1 target (PK_2), p2 shortcut name, p3 folder (PK_1), p4 description,
//                      p5 arguments (PK_3), p6 working folder (PK_4), p7-p9 unused. Directories
//                      PK_1 and PK_4, a Shortcut row.
//   Delete Files       p1 folder (PK_1), p2 file name or pattern, p3 TRUE: on installation,
//                      p4 TRUE: on removal. A RemoveFile row.
//   Copy/Move Local Files  p1 source folder (PK_1), p2 file name or pattern, p3 destination
//                      folder (PK_2), p4 new name (empty keeps the name), p5 TRUE: move, p6 unused.
//                      A MoveFile row.
// Services, ODBC, file types, advertised shortcuts and assemblies are built in files of their own
// (layout_parts.h). The kinds whose rows point at packed files come after all other changes, so
// that every file "Install Files" packs is known whatever the script's order.
#include "tools/kelpack/package_layout.h"

#include <map>

#include "platform/ascii_text.h"
#include "tools/kelpack/install_file_sources.h"
#include "tools/kelpack/layout_parts.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

class LayoutBuilder {
public:
    LayoutBuilder(const std::filesystem::path& projectFolder, const CommandPlace& placeOf,
                  const std::map<std::size_t, std::string>& looseMediaOf)
        : parts_(projectFolder), placeOf_(placeOf), looseMediaOf_(looseMediaOf) {}

    void add(const DeferredChange& change) {
        try {
            addChange(change);
        } catch (const PackError& error) {
            throw PackError(placeOf_(change.position) + ": " + change.action + ": " + error.what());
        } catch (const std::filesystem::filesystem_error& error) {
            throw PackError(placeOf_(change.position) + ": " + change.action + ": " + error.what());
        }
    }

    PackageLayout take() { return parts_.take(); }

private:
    void addChange(const DeferredChange& change) {
        const std::string& action = change.action;
        if (action == "Install Files")
            installFiles(change);
        else if (action == "Create Folder")
            createFolder(change);
        else if (action == "Write Registry")
            writeRegistry(change);
        else if (action == "Edit INI File")
            editIniFile(change);
        else if (action == "Set Environment")
            setEnvironment(change);
        else if (action == "Create Shortcut")
            createShortcut(change);
        else if (action == "Delete Files")
            deleteFiles(change);
        else if (action == "Copy/Move Local Files")
            copyLocalFiles(change);
        else if (action == "Install Service" || action == "Control Service")
            addServiceChange(parts_, change);
        else if (action == "Install ODBC Driver" || action == "Create ODBC DSN")
            addOdbcChange(parts_, change);
        else if (action == "Create File Type" || action == "Advertised File Type")
            addFileTypeChange(parts_, change);
        else if (action == "Advertised Shortcut")
            addAdvertisedShortcut(parts_, change);
        else if (action == "Install Assembly")
            addAssemblyChange(parts_, change);
    }

    void installFiles(const DeferredChange& change) {
        const std::vector<SourceFolder> folders =
            installFileSources(change.parameter(1), LayoutParts::staticFlag(change, 2, "sub-folders too"), parts_.projectFolder());
        const auto media = looseMediaOf_.find(change.position);
        const std::string mediaParent = media == looseMediaOf_.end() ? std::string() : mediaDirectory(media->second);
        std::string top;
        if (mediaParent.empty()) {
            top = parts_.propertyDirectory(change, 1);
        } else {
            top = change.parameterProperty(1);
            parts_.directory({top, mediaParent, change.key + "_1", change.key});
        }
        std::map<std::string, std::string> directoryOf{{"", top}};
        std::size_t fileNumber = 0;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const SourceFolder& folder = folders[i];
            const std::string suffix = "_" + std::to_string(i + 1);
            if (!folder.relativeName.empty()) {
                const auto slash = folder.relativeName.rfind('\\');
                const std::string parent = slash == std::string::npos ? "" : folder.relativeName.substr(0, slash);
                const std::string id = "D" + change.key + suffix;
                parts_.directory({id, directoryOf.at(parent), folder.relativeName.substr(slash + 1)});
                directoryOf[folder.relativeName] = id;
            }
            PackageComponent& files = parts_.component(change, directoryOf.at(folder.relativeName), suffix);
            files.createsFolder = folder.files.empty();
            const std::string targetFolder = change.parameter(3) + "\\" +
                                             (folder.relativeName.empty() ? "" : folder.relativeName + "\\");
            for (const std::filesystem::path& file : folder.files) {
                std::string id = "F" + change.key + "_" + std::to_string(++fileNumber);
                parts_.fileInstalled(targetFolder + file.filename().string(), {files.id, id, files.directory});
                if (media == looseMediaOf_.end())
                    files.files.push_back({std::move(id), file.filename().string(), file});
                else
                    files.looseFiles.push_back(
                        {std::move(id), file.filename().string(), std::filesystem::file_size(file), file});
            }
        }
    }

    // The directory of a media folder: the target is TARGETDIR's, the source SourceDir\<media>.
    std::string mediaDirectory(const std::string& media) {
        const auto known = mediaDirectories_.find(media);
        if (known != mediaDirectories_.end()) return known->second;
        const std::string id = "M_" + std::to_string(mediaDirectories_.size() + 1);
        parts_.directory({id, "TARGETDIR", ".", media});
        mediaDirectories_[media] = id;
        return id;
    }

    void createFolder(const DeferredChange& change) {
        parts_.component(change, parts_.propertyDirectory(change, 1)).createsFolder = true;
    }

    void writeRegistry(const DeferredChange& change) {
        const std::string& rootText = change.parameter(1);
        if (rootText.size() != 1 || rootText[0] < '0' || rootText[0] > '3')
            throw PackError("the root key \"" + rootText +
                            "\" is none of 0 (HKEY_CLASSES_ROOT), 1 (HKEY_CURRENT_USER), "
                            "2 (HKEY_LOCAL_MACHINE) and 3 (HKEY_USERS)");
        const std::string type = platform::asciiUpperCase(change.parameter(2));
        std::string data = LayoutParts::reference(change.parameterProperty(3));
        if (type == "REG_DWORD")
            data = "#" + data;
        else if (type == "REG_EXPAND_SZ")
            data = "#%" + data;
        else if (!type.empty() && type != "REG_SZ")
            throw PackError("the value type \"" + change.parameter(2) +
                            "\" is none of REG_SZ, REG_EXPAND_SZ and REG_DWORD");
        PackageComponent& owner = parts_.component(change, "TARGETDIR");
        owner.permanent = LayoutParts::staticFlag(change, 6, "kept at removal");
        parts_.row("Registry", {"Registry", "Root", "Key", "Name", "Value", "Component_"},
            {"R" + change.key, rootText[0] - '0', LayoutParts::reference(change.parameterProperty(1)),
             LayoutParts::reference(change.parameterProperty(2)), data, owner.id});
    }

    void editIniFile(const DeferredChange& change) {
        if (change.parameter(2).empty()) throw PackError("the INI file name (parameter 2) is empty");
        const std::string& how = change.parameter(3);
        if (!how.empty() && how != "0" && how != "1" && how != "3")
            throw PackError("the way to edit \"" + how + "\" is none of 0, 1 and 3");
        const std::string owner = parts_.component(change, "TARGETDIR").id;
        parts_.row("IniFile", {"IniFile", "FileName", "DirProperty", "Section", "Key", "Value", "Action", "Component_"},
            {"I" + change.key, change.parameter(2), change.parameterProperty(1), LayoutParts::reference(change.parameterProperty(2)),
             LayoutParts::reference(change.parameterProperty(3)), LayoutParts::reference(change.parameterProperty(4)),
             how.empty() ? 0 : how[0] - '0', owner});
    }

    void setEnvironment(const DeferredChange& change) {
        if (change.parameter(1).empty()) throw PackError("the variable name (parameter 1) is empty");
        const std::string owner = parts_.component(change, "TARGETDIR").id;
        const std::string value = LayoutParts::reference(change.parameterProperty(1));
        parts_.row("Environment", {"Environment", "Name", "Value", "Component_"},
            {"E" + change.key, (LayoutParts::staticFlag(change, 4, "kept at removal") ? "=" : "=-") + change.parameter(1),
             LayoutParts::staticFlag(change, 3, "appended") ? "[~];" + value : value, owner});
    }

    void createShortcut(const DeferredChange& change) {
        if (change.parameter(2).empty()) throw PackError("the shortcut name (parameter 2) is empty");
        const std::string folder = parts_.propertyDirectory(change, 1);
        const std::string workingFolder = change.parameter(6).empty() ? std::string() : parts_.propertyDirectory(change, 4);
        const std::string owner = parts_.component(change, "TARGETDIR").id;
        parts_.row("Shortcut", {"Shortcut", "Directory_", "Name", "Component_", "Target", "Arguments", "Description", "WkDir"},
            {"S" + change.key, folder, LayoutParts::staticParameter(change, 2, "shortcut name"), owner,
             LayoutParts::reference(change.parameterProperty(2)), LayoutParts::reference(change.parameterProperty(3)),
             LayoutParts::staticParameter(change, 4, "description"), workingFolder});
    }

    void deleteFiles(const DeferredChange& change) {
        if (change.parameter(2).empty()) throw PackError("the file name or pattern (parameter 2) is empty");
        const int mode = (LayoutParts::staticFlag(change, 3, "on installation") ? 1 : 0) | (LayoutParts::staticFlag(change, 4, "on removal") ? 2 : 0);
        if (mode == 0) throw PackError("neither parameter 3 (on installation) nor 4 (on removal) is TRUE");
        const std::string owner = parts_.component(change, "TARGETDIR").id;
        parts_.row("RemoveFile", {"FileKey", "Component_", "FileName", "DirProperty", "InstallMode"},
            {"X" + change.key, owner, change.parameter(2), change.parameterProperty(1), mode});
    }

    void copyLocalFiles(const DeferredChange& change) {
        if (change.parameter(2).empty()) throw PackError("the file name or pattern (parameter 2) is empty");
        const std::string owner = parts_.component(change, "TARGETDIR").id;
        parts_.row("MoveFile", {"FileKey", "Component_", "SourceName", "DestName", "SourceFolder", "DestFolder", "Options"},
            {"M" + change.key, owner, change.parameter(2), change.parameter(4), change.parameterProperty(1),
             change.parameterProperty(2), LayoutParts::staticFlag(change, 5, "move") ? 1 : 0});
    }

    LayoutParts parts_;
    const CommandPlace& placeOf_;
    const std::map<std::size_t, std::string>& looseMediaOf_;
    std::map<std::string, std::string> mediaDirectories_;
};

}  // namespace

PackageLayout packageLayout(const std::vector<DeferredChange>& changes, const std::filesystem::path& projectFolder,
                            const CommandPlace& placeOf, const std::map<std::size_t, std::string>& looseMediaOf) {
    LayoutBuilder builder(projectFolder, placeOf, looseMediaOf);
    for (const DeferredChange& change : changes)
        if (!pointsAtInstalledFiles(change)) builder.add(change);
    for (const DeferredChange& change : changes)
        if (pointsAtInstalledFiles(change)) builder.add(change);
    return builder.take();
}

}  // namespace kelpack
