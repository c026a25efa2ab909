#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "tools/kelpack/database_check.h"
#include "tools/kelpack/deferred_changes.h"

// What the installer package holds for the deferred changes of a script. Every change becomes one
// or more components whose condition is its activation property ("A" + key = "TRUE"); the
// folders it acts on are directories named by its parameter properties, so the values the script
// records at run time place them. The files of "Install Files" go into the package's cabinet;
// the other changes become rows of their tables.
namespace kelpack {

struct PackageDirectory {
    std::string id;      // a parameter property, or a sub-folder's identifier
    std::string parent;  // "TARGETDIR" or another directory's id
    std::string name;    // the folder name below the parent when no property places it
    std::string sourceName = {};  // its folder in the installation source when not `name` ("." = the parent's)
};

struct PackageFile {
    std::string id;
    std::string name;              // file name in the installed folder
    std::filesystem::path source;  // native path kelpack reads it from
};

// A file installed from the installation source's folder (not from the cabinet).
struct LooseFile {
    std::string id;
    std::string name;
    std::uintmax_t size = 0;
    std::filesystem::path source;
};

struct PackageComponent {
    std::string id;
    std::string directory;
    std::string condition;  // A<key>="TRUE"
    std::vector<PackageFile> files;
    bool createsFolder = false;
    bool permanent = false;  // left in place when the product is removed
    std::vector<LooseFile> looseFiles = {};
};

// A row of a table that wixl does not write: filled in after wixl with libmsi.
struct PackageRow {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::variant<std::string, int>> values;  // an empty text is a null field
};

// A feature besides "Complete", holding components that are also Complete's. It is switched off
// (level 0) where `disableCondition` holds, so that the rows naming it take effect only then.
struct PackageFeature {
    std::string id;
    std::string parent = "Complete";
    std::string title;
    std::vector<std::string> components;
    std::string disableCondition;  // empty: always on
};

struct PackageLayout {
    std::vector<PackageDirectory> directories;
    std::vector<PackageComponent> components;
    std::vector<PackageRow> rows;
    std::vector<PackageFeature> features = {};
};

// The layout of the changes. Source paths of "Install Files" are read relative to
// `projectFolder`. An "Install Files" change whose position `looseMediaOf` lists installs loose
// files from the source tree "<media>\<key>\..." below the data folder (SourceDir) instead of the
// cabinet. Raises PackError naming the command's place for a source that does not exist
// and for parameters the package cannot express.
PackageLayout packageLayout(const std::vector<DeferredChange>& changes, const std::filesystem::path& projectFolder,
                            const CommandPlace& placeOf, const std::map<std::size_t, std::string>& looseMediaOf = {});

}  // namespace kelpack
