#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/kelpack/database_check.h"
#include "tools/kelpack/deferred_changes.h"
#include "tools/kelpack/package_layout.h"

// The pieces every kind of deferred change is built from, and the kinds kept in files of their
// own. Each kind adds its directories, components, rows and features to one LayoutParts.
namespace kelpack {

// A file an "Install Files" change packs.
struct InstalledFile {
    std::string component, fileId, directory;
};

class LayoutParts {
public:
    explicit LayoutParts(const std::filesystem::path& projectFolder) : projectFolder_(projectFolder) {}

    const std::filesystem::path& projectFolder() const { return projectFolder_; }

    // The condition of a change's components: A<key>="TRUE".
    static std::string conditionOf(const DeferredChange& change);
    // A formatted reference to a property: [property].
    static std::string reference(const std::string& property);
    // Parameter n of a change that is written into the package as it stands; PackError when it holds
    // a variable reference, which only the run could resolve.
    static const std::string& staticParameter(const DeferredChange& change, int n, const char* what);
    // A TRUE/FALSE parameter written into the package as it stands.
    static bool staticFlag(const DeferredChange& change, int n, const char* what);

    // The directory parameter property n places; below TARGETDIR, named after the key when the
    // property is not set.
    std::string propertyDirectory(const DeferredChange& change, int n);
    // A new component C<key><suffix> of the change in `directory`.
    PackageComponent& component(const DeferredChange& change, std::string directory, std::string suffix = {});
    void row(std::string table, std::vector<std::string> columns, std::vector<std::variant<std::string, int>> values);
    void feature(PackageFeature feature);
    // The directory a new sub-folder gets.
    void directory(PackageDirectory directory);

    // The one source file a file parameter names, read as "Install Files" reads its source.
    std::filesystem::path sourceFile(const std::string& parameter) const;

    // Packed files by their target: the "Install Files" destination as written, "\" and the path
    // below it. installedFile() compares without letter case and with "\\" read as "\"; nullptr
    // when no packed file has that target.
    void fileInstalled(const std::string& target, InstalledFile file);
    const InstalledFile* installedFile(const std::string& target) const;
    // The component whose key path a packed file is, so that a table can point at it: its own
    // component when it is that component's first file, else a new one (same folder and condition)
    // it is moved into; the same id on a second call.
    std::string ownComponent(const InstalledFile& file);
    // Whether the layout has a row of `table` whose first column is `key` (letter case ignored).
    bool hasRow(std::string_view table, std::string_view key) const;

    PackageLayout take() { return std::move(layout_); }

private:
    std::filesystem::path projectFolder_;
    PackageLayout layout_;
    std::map<std::string, InstalledFile> installedFiles_;  // by folded target
};

// Kinds whose rows point at packed files: built after every "Install Files" change is known.
bool pointsAtInstalledFiles(const DeferredChange& change);

void addServiceChange(LayoutParts& parts, const DeferredChange& change);       // Install/Control Service
void addOdbcChange(LayoutParts& parts, const DeferredChange& change);          // ODBC driver and data source
void addFileTypeChange(LayoutParts& parts, const DeferredChange& change);      // Create/Advertised File Type
void addAdvertisedShortcut(LayoutParts& parts, const DeferredChange& change);  // Advertised Shortcut
void addAssemblyChange(LayoutParts& parts, const DeferredChange& change);      // Install Assembly

}  // namespace kelpack
