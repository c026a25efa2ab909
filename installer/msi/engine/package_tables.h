#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "installer/msi/engine/package_database.h"

// The tables of an installer package that the engine acts on, read once at the start of a run.
// Null fields read as empty texts; a missing optional table reads as no rows.
namespace installer::msi {

struct DirectoryRow {
    std::string key, parent, defaultDir;
};
struct FeatureRow {
    std::string key, parent, title;
    int level = 0;
};
struct FeatureComponentRow {
    std::string feature, component;
};
struct ComponentRow {
    std::string key, componentId, directory, condition, keyPath;
    int attributes = 0;
};
struct FileRow {
    std::string key, component, fileName;
    std::uint64_t size = 0;
    int attributes = 0;
    int sequence = 0;
};
struct MediaRow {
    int diskId = 0;
    int lastSequence = 0;
    std::string cabinet;
};
struct CreateFolderRow {
    std::string directory, component;
};
struct RemoveFileRow {
    std::string key, component, fileName, folderProperty;
    int installMode = 0;  // 1 on install, 2 on removal, 3 both
};
struct MoveFileRow {
    std::string key, component, sourceName, destinationName, sourceFolderProperty, destinationFolderProperty;
    int options = 0;  // 1 moves, 0 copies
};
struct RegistryRow {
    std::string key;
    int root = 0;  // -1 per-user or per-machine, 0 HKCR, 1 HKCU, 2 HKLM, 3 HKU
    std::string keyPath, name, value, component;
};
struct IniFileRow {
    std::string key, fileName, folderProperty, section, entry, value, component;
    int action = 0;  // 0 add line, 1 create line, 2 remove line, 3 add tag, 4 remove tag
};
struct EnvironmentRow {
    std::string key, name, value, component;
};
struct ShortcutRow {
    std::string key, directory, name, component, target, arguments, description, workingDirectory;
};
struct ConditionRow {
    std::string feature, condition;
    int level = 0;
};
struct LaunchConditionRow {
    std::string condition, description;
};
struct SequenceRow {
    std::string action, condition;
    int sequence = 0;  // null, 0 and negative numbers do not run in an execute sequence
};
struct CustomActionRow {
    std::string action;
    int type = 0;
    std::string source, target;
};
struct ServiceInstallRow {
    std::string key, name, displayName;
    int serviceType = 0, startType = 0, errorControl = 0;  // start type 2 automatic, 3 on demand, 4 disabled
    std::string loadOrderGroup, dependencies, startName, password, arguments, component, description;
};
struct ServiceControlRow {
    std::string key, name;
    int event = 0;  // at installation 0x1 start, 0x2 stop, 0x8 delete; at removal 0x10, 0x20, 0x80
    std::string arguments;
    int wait = 1;  // a null field waits
    std::string component;
};
struct OdbcDriverRow {
    std::string key, component, description, file, setupFile;
};
struct OdbcDataSourceRow {
    std::string key, component, description, driverDescription;
    int registration = 0;  // 0 the machine's, 1 the user's
};
// A row of ODBCAttribute (owner: a driver) or ODBCSourceAttribute (owner: a data source).
struct OdbcAttributeRow {
    std::string owner, attribute, value;
};
struct ExtensionRow {
    std::string extension, component, progId, mime, feature;
};
struct ProgIdRow {
    std::string progId, parent, classId, description, icon;
    int iconIndex = 0;
};
struct VerbRow {
    std::string extension, verb;
    int sequence = 0;
    bool hasSequence = false;
    std::string command, argument;
};
struct MimeRow {
    std::string contentType, extension, classId;
};
struct AssemblyRow {
    std::string component, feature, manifestFile, applicationFile;
    int attributes = 0;  // 0 .NET, 1 Win32
};
struct AssemblyNameRow {
    std::string component, name, value;
};

struct PackageTables {
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<DirectoryRow> directories;
    std::vector<FeatureRow> features;
    std::vector<FeatureComponentRow> featureComponents;
    std::vector<ComponentRow> components;
    std::vector<FileRow> files;
    std::vector<MediaRow> media;
    std::vector<CreateFolderRow> createFolders;
    std::vector<RemoveFileRow> removeFiles;
    std::vector<MoveFileRow> moveFiles;
    std::vector<RegistryRow> registry;
    std::vector<RegistryRow> removeRegistry;  // RemoveRegistry table (no values)
    std::vector<IniFileRow> iniFiles;        // IniFile table
    std::vector<IniFileRow> removeIniFiles;  // RemoveIniFile table
    std::vector<EnvironmentRow> environment;
    std::vector<ShortcutRow> shortcuts;
    std::vector<ConditionRow> conditions;
    std::vector<LaunchConditionRow> launchConditions;
    std::vector<SequenceRow> executeSequence;
    std::vector<CustomActionRow> customActions;
    std::vector<ServiceInstallRow> serviceInstalls;
    std::vector<ServiceControlRow> serviceControls;
    std::vector<OdbcDriverRow> odbcDrivers;
    std::vector<OdbcAttributeRow> odbcDriverAttributes;  // ODBCAttribute table
    std::vector<OdbcDataSourceRow> odbcDataSources;
    std::vector<OdbcAttributeRow> odbcSourceAttributes;  // ODBCSourceAttribute table
    std::vector<ExtensionRow> extensions;
    std::vector<ProgIdRow> progIds;
    std::vector<VerbRow> verbs;
    std::vector<MimeRow> mimeTypes;
    std::vector<AssemblyRow> assemblies;
    std::vector<AssemblyNameRow> assemblyNames;
    std::string packageCode;
    int wordCount = 0;
};

PackageTables readPackageTables(const PackageDatabase& database);

// The long name of a "short|long" file or folder name.
std::string longName(const std::string& name);

}  // namespace installer::msi
