/*
 * Turns the text rows that PackageDatabase returns into typed rows for each table the engine acts
 * on, gathered into one PackageTables value. readPackageTables calls the generic read helper once
 * per table. Each table is fetched through rowsWithOptionalColumns, so an absent table gives no
 * rows and an absent column gives empty fields rather than an error. A per-table lambda maps field
 * positions to struct members and converts numeric columns with number or integer. Only the
 * Property table goes through rows(), which throws when a column is missing, and the summary
 * information values are copied in last.
 */
#include "installer/msi/engine/package_tables.h"

#include <charconv>

namespace installer::msi {
namespace {

// A decimal integer field; empty (null) or malformed fields read as `fallback`.
long long number(const std::string& text, long long fallback = 0) {
    long long value = fallback;
    // from_chars leaves `value` at `fallback` when it fails, but the result is still checked
    // below, because a parsed prefix alone is not accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse. "12" gives 12 and "-3" gives -3, while "", "12a", " 12" and "+12"
    // give `fallback`, and so does a number too large for long long.
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// `fallback` is widened to long long for the parse, so an empty or malformed field returns it
// unchanged; a parsed value is narrowed to int.
int integer(const std::string& text, int fallback = 0) { return static_cast<int>(number(text, fallback)); }

// `columns` gives the order of a row's fields, so each lambda indexes them by position; `make`
// turns one PackageRow into a Row. An absent table gives an empty vector, and rows keep table
// order.
template <typename Row, typename Make>
std::vector<Row> read(const PackageDatabase& database, const char* table, const std::vector<std::string>& columns,
                      Make make) {
    std::vector<Row> result;
    for (const PackageRow& row : database.rowsWithOptionalColumns(table, columns)) result.push_back(make(row));
    return result;
}

// IniFile and RemoveIniFile share every column name except the key column, which is named after
// the table. The lambda puts Action (index 6) after Component_ (index 7) to follow IniFileRow's
// member order, not the column order.
std::vector<IniFileRow> readIni(const PackageDatabase& database, const char* table) {
    return read<IniFileRow>(
        database, table,
        {table == std::string("IniFile") ? "IniFile" : "RemoveIniFile", "FileName", "DirProperty", "Section", "Key",
         "Value", "Action", "Component_"},
        [](const PackageRow& r) { return IniFileRow{r[0], r[1], r[2], r[3], r[4], r[5], r[7], integer(r[6])}; });
}

}  // namespace

// Takes everything after the first '|': "PROGRA~1|Program Files" gives "Program Files", "a|" gives
// the empty text, and a name without '|' comes back whole.
std::string longName(const std::string& name) {
    const auto bar = name.find('|');
    return bar == std::string::npos ? name : name.substr(bar + 1);
}

PackageTables readPackageTables(const PackageDatabase& database) {
    PackageTables tables;
    // Property goes through rows(), so a Property table lacking either column throws, while an
    // absent table leaves no properties. Pairs keep table order, and duplicate names are all kept.
    for (const PackageRow& row : database.rows("Property", {"Property", "Value"}))
        tables.properties.emplace_back(row[0], row[1]);
    tables.directories = read<DirectoryRow>(database, "Directory", {"Directory", "Directory_Parent", "DefaultDir"},
                                            [](const PackageRow& r) {
                                                return DirectoryRow{r[0], r[1], r[2]};
                                            });
    tables.features =
        read<FeatureRow>(database, "Feature", {"Feature", "Feature_Parent", "Title", "Level"}, [](const PackageRow& r) {
            return FeatureRow{r[0], r[1], r[2], integer(r[3])};
        });
    tables.featureComponents =
        read<FeatureComponentRow>(database, "FeatureComponents", {"Feature_", "Component_"}, [](const PackageRow& r) {
            return FeatureComponentRow{r[0], r[1]};
        });
    tables.components = read<ComponentRow>(
        database, "Component", {"Component", "ComponentId", "Directory_", "Condition", "KeyPath", "Attributes"},
        [](const PackageRow& r) { return ComponentRow{r[0], r[1], r[2], r[3], r[4], integer(r[5])}; });
    tables.files = read<FileRow>(
        database, "File", {"File", "Component_", "FileName", "FileSize", "Attributes", "Sequence"},
        [](const PackageRow& r) {
            // A null or malformed FileSize reads as 0, and a negative one is clamped to 0 before
            // the unsigned cast, so "-5" gives size 0 rather than a huge value.
            const long long size = number(r[3]);
            return FileRow{r[0],          r[1],         r[2], static_cast<std::uint64_t>(size < 0 ? 0 : size),
                           integer(r[4]), integer(r[5])};
        });
    // DiskId and LastSequence read as 0 when null. Cabinet stays as written, "#" prefix included.
    tables.media = read<MediaRow>(database, "Media", {"DiskId", "LastSequence", "Cabinet"}, [](const PackageRow& r) {
        return MediaRow{integer(r[0]), integer(r[1]), r[2]};
    });
    tables.createFolders =
        read<CreateFolderRow>(database, "CreateFolder", {"Directory_", "Component_"}, [](const PackageRow& r) {
            return CreateFolderRow{r[0], r[1]};
        });
    tables.removeFiles =
        read<RemoveFileRow>(database, "RemoveFile", {"FileKey", "Component_", "FileName", "DirProperty", "InstallMode"},
                            [](const PackageRow& r) {
                                return RemoveFileRow{r[0], r[1], r[2], r[3], integer(r[4])};
                            });
    tables.moveFiles = read<MoveFileRow>(
        database, "MoveFile",
        {"FileKey", "Component_", "SourceName", "DestName", "SourceFolder", "DestFolder", "Options"},
        [](const PackageRow& r) { return MoveFileRow{r[0], r[1], r[2], r[3], r[4], r[5], integer(r[6])}; });
    tables.registry =
        read<RegistryRow>(database, "Registry", {"Registry", "Root", "Key", "Name", "Value", "Component_"},
                          [](const PackageRow& r) { return RegistryRow{r[0], integer(r[1]), r[2], r[3], r[4], r[5]}; });
    tables.removeRegistry =
        read<RegistryRow>(database, "RemoveRegistry", {"RemoveRegistry", "Root", "Key", "Name", "Component_"},
                          [](const PackageRow& r) { return RegistryRow{r[0], integer(r[1]), r[2], r[3], {}, r[4]}; });
    // The same IniFileRow layout serves both tables; readIni picks the key column from the table
    // name.
    tables.iniFiles = readIni(database, "IniFile");
    tables.removeIniFiles = readIni(database, "RemoveIniFile");
    tables.environment = read<EnvironmentRow>(database, "Environment", {"Environment", "Name", "Value", "Component_"},
                                              [](const PackageRow& r) {
                                                  return EnvironmentRow{r[0], r[1], r[2], r[3]};
                                              });
    tables.shortcuts = read<ShortcutRow>(
        database, "Shortcut",
        {"Shortcut", "Directory_", "Name", "Component_", "Target", "Arguments", "Description", "WkDir"},
        [](const PackageRow& r) { return ShortcutRow{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]}; });
    tables.conditions =
        read<ConditionRow>(database, "Condition", {"Feature_", "Condition", "Level"}, [](const PackageRow& r) {
            return ConditionRow{r[0], r[1], integer(r[2])};
        });
    tables.launchConditions =
        read<LaunchConditionRow>(database, "LaunchCondition", {"Condition", "Description"}, [](const PackageRow& r) {
            return LaunchConditionRow{r[0], r[1]};
        });
    tables.executeSequence =
        read<SequenceRow>(database, "InstallExecuteSequence", {"Action", "Condition", "Sequence"},
                          [](const PackageRow& r) { return SequenceRow{r[0], r[1], integer(r[2])}; });
    tables.customActions = read<CustomActionRow>(
        database, "CustomAction", {"Action", "Type", "Source", "Target"},
        [](const PackageRow& r) { return CustomActionRow{r[0], integer(r[1]), r[2], r[3]}; });
    tables.serviceInstalls = read<ServiceInstallRow>(
        database, "ServiceInstall",
        {"ServiceInstall", "Name", "DisplayName", "ServiceType", "StartType", "ErrorControl", "LoadOrderGroup",
         "Dependencies", "StartName", "Password", "Arguments", "Component_", "Description"},
        [](const PackageRow& r) {
            return ServiceInstallRow{r[0], r[1], r[2], integer(r[3]), integer(r[4]), integer(r[5]), r[6],
                                     r[7], r[8], r[9], r[10], r[11], r[12]};
        });
    tables.serviceControls = read<ServiceControlRow>(
        database, "ServiceControl", {"ServiceControl", "Name", "Event", "Arguments", "Wait", "Component_"},
        [](const PackageRow& r) { return ServiceControlRow{r[0], r[1], integer(r[2]), r[3], integer(r[4], 1), r[5]}; });
    tables.odbcDrivers = read<OdbcDriverRow>(
        database, "ODBCDriver", {"Driver", "Component_", "Description", "File_", "File_Setup"},
        [](const PackageRow& r) { return OdbcDriverRow{r[0], r[1], r[2], r[3], r[4]}; });
    tables.odbcDriverAttributes =
        read<OdbcAttributeRow>(database, "ODBCAttribute", {"Driver_", "Attribute", "Value"},
                               [](const PackageRow& r) { return OdbcAttributeRow{r[0], r[1], r[2]}; });
    tables.odbcDataSources = read<OdbcDataSourceRow>(
        database, "ODBCDataSource", {"DataSource", "Component_", "Description", "DriverDescription", "Registration"},
        [](const PackageRow& r) { return OdbcDataSourceRow{r[0], r[1], r[2], r[3], integer(r[4])}; });
    tables.odbcSourceAttributes =
        read<OdbcAttributeRow>(database, "ODBCSourceAttribute", {"DataSource_", "Attribute", "Value"},
                               [](const PackageRow& r) { return OdbcAttributeRow{r[0], r[1], r[2]}; });
    tables.extensions = read<ExtensionRow>(database, "Extension",
                                           {"Extension", "Component_", "ProgId_", "MIME_", "Feature_"},
                                           [](const PackageRow& r) {
                                               return ExtensionRow{r[0], r[1], r[2], r[3], r[4]};
                                           });
    tables.progIds = read<ProgIdRow>(
        database, "ProgId", {"ProgId", "ProgId_Parent", "Class_", "Description", "Icon_", "IconIndex"},
        [](const PackageRow& r) { return ProgIdRow{r[0], r[1], r[2], r[3], r[4], integer(r[5])}; });
    tables.verbs = read<VerbRow>(database, "Verb", {"Extension_", "Verb", "Sequence", "Command", "Argument"},
                                 [](const PackageRow& r) {
                                     // hasSequence tells a null Sequence from an explicit one. ""
                                     // gives sequence 0 with hasSequence false, "0" gives 0 with
                                     // true, and a malformed text such as "x" gives 0 with true.
                                     return VerbRow{r[0], r[1], integer(r[2]), !r[2].empty(), r[3], r[4]};
                                 });
    tables.mimeTypes = read<MimeRow>(database, "MIME", {"ContentType", "Extension_", "CLSID"},
                                     [](const PackageRow& r) { return MimeRow{r[0], r[1], r[2]}; });
    tables.assemblies = read<AssemblyRow>(
        database, "MsiAssembly", {"Component_", "Feature_", "File_Manifest", "File_Application", "Attributes"},
        [](const PackageRow& r) { return AssemblyRow{r[0], r[1], r[2], r[3], integer(r[4])}; });
    tables.assemblyNames =
        read<AssemblyNameRow>(database, "MsiAssemblyName", {"Component_", "Name", "Value"},
                              [](const PackageRow& r) { return AssemblyNameRow{r[0], r[1], r[2]}; });
    // The package code is empty and the word count 0 when the summary information lacks them.
    tables.packageCode = database.packageCode();
    tables.wordCount = database.wordCount();
    return tables;
}

}  // namespace installer::msi
