/*
 * Gives, for a table name, the statement that creates that table, written in Windows Installer's
 * SQL form. Names are in backquotes, text columns carry a CHAR(n) width, some are marked
 * LOCALIZABLE, and the primary key columns are listed at the end. Only the tables named here have
 * a definition; for any other table the lookup gives null. Some keys span two columns:
 * ODBCAttribute is keyed by Driver_ and Attribute together, so one driver can carry many
 * attributes, and Extension is keyed by Extension and Component_ together.
 */
#include "tools/kelpack/table_definitions.h"

#include <map>

namespace kelpack {

// Returns a pointer into a function-local static map, so the string lives to the end of the
// program and the caller must not free it. The match is exact and case-sensitive: "inifile" gives
// null, not the IniFile definition.
const std::string* tableDefinition(std::string_view table) {
    // std::less<> makes the map's lookup transparent, so find can take the string_view as it is
    // without building a std::string. The map is built on the first call and reused by every later
    // one.
    static const std::map<std::string, std::string, std::less<>> definitions{
        {"IniFile",
         "CREATE TABLE `IniFile` (`IniFile` CHAR(72) NOT NULL, `FileName` CHAR(255) NOT NULL LOCALIZABLE, "
         "`DirProperty` CHAR(72), `Section` CHAR(96) NOT NULL LOCALIZABLE, `Key` CHAR(128) NOT NULL LOCALIZABLE, "
         "`Value` CHAR(255) NOT NULL LOCALIZABLE, `Action` SHORT NOT NULL, `Component_` CHAR(72) NOT NULL "
         "PRIMARY KEY `IniFile`)"},
        {"Environment",
         "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, "
         "`Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)"},
        {"MoveFile",
         "CREATE TABLE `MoveFile` (`FileKey` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, "
         "`SourceName` CHAR(255) LOCALIZABLE, `DestName` CHAR(255) LOCALIZABLE, `SourceFolder` CHAR(72), "
         "`DestFolder` CHAR(72) NOT NULL, `Options` SHORT NOT NULL PRIMARY KEY `FileKey`)"},
        {"ServiceInstall",
         "CREATE TABLE `ServiceInstall` (`ServiceInstall` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL, "
         "`DisplayName` CHAR(255) LOCALIZABLE, `ServiceType` LONG NOT NULL, `StartType` LONG NOT NULL, "
         "`ErrorControl` LONG NOT NULL, `LoadOrderGroup` CHAR(255), `Dependencies` CHAR(255), "
         "`StartName` CHAR(255), `Password` CHAR(255), `Arguments` CHAR(255), `Component_` CHAR(72) NOT NULL, "
         "`Description` CHAR(255) LOCALIZABLE PRIMARY KEY `ServiceInstall`)"},
        {"ServiceControl",
         "CREATE TABLE `ServiceControl` (`ServiceControl` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, "
         "`Event` SHORT NOT NULL, `Arguments` CHAR(255) LOCALIZABLE, `Wait` SHORT, `Component_` CHAR(72) NOT NULL "
         "PRIMARY KEY `ServiceControl`)"},
        {"ODBCDriver",
         "CREATE TABLE `ODBCDriver` (`Driver` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, "
         "`Description` CHAR(255) NOT NULL, `File_` CHAR(72) NOT NULL, `File_Setup` CHAR(72) PRIMARY KEY `Driver`)"},
        {"ODBCAttribute",
         "CREATE TABLE `ODBCAttribute` (`Driver_` CHAR(72) NOT NULL, `Attribute` CHAR(40) NOT NULL, "
         "`Value` CHAR(255) LOCALIZABLE PRIMARY KEY `Driver_`, `Attribute`)"},
        {"ODBCDataSource",
         "CREATE TABLE `ODBCDataSource` (`DataSource` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, "
         "`Description` CHAR(255) NOT NULL, `DriverDescription` CHAR(255) NOT NULL, `Registration` SHORT NOT NULL "
         "PRIMARY KEY `DataSource`)"},
        {"ODBCSourceAttribute",
         "CREATE TABLE `ODBCSourceAttribute` (`DataSource_` CHAR(72) NOT NULL, `Attribute` CHAR(32) NOT NULL, "
         "`Value` CHAR(255) LOCALIZABLE PRIMARY KEY `DataSource_`, `Attribute`)"},
        {"Extension",
         "CREATE TABLE `Extension` (`Extension` CHAR(255) NOT NULL, `Component_` CHAR(72) NOT NULL, "
         "`ProgId_` CHAR(255), `MIME_` CHAR(64), `Feature_` CHAR(38) NOT NULL PRIMARY KEY `Extension`, `Component_`)"},
        {"ProgId",
         "CREATE TABLE `ProgId` (`ProgId` CHAR(255) NOT NULL, `ProgId_Parent` CHAR(255), `Class_` CHAR(38), "
         "`Description` CHAR(255) LOCALIZABLE, `Icon_` CHAR(72), `IconIndex` SHORT PRIMARY KEY `ProgId`)"},
        {"Verb",
         "CREATE TABLE `Verb` (`Extension_` CHAR(255) NOT NULL, `Verb` CHAR(32) NOT NULL, `Sequence` SHORT, "
         "`Command` CHAR(255) LOCALIZABLE, `Argument` CHAR(255) LOCALIZABLE PRIMARY KEY `Extension_`, `Verb`)"},
        {"MIME",
         "CREATE TABLE `MIME` (`ContentType` CHAR(64) NOT NULL, `Extension_` CHAR(255) NOT NULL, `CLSID` CHAR(38) "
         "PRIMARY KEY `ContentType`)"},
        {"MsiAssembly",
         "CREATE TABLE `MsiAssembly` (`Component_` CHAR(72) NOT NULL, `Feature_` CHAR(38) NOT NULL, "
         "`File_Manifest` CHAR(72), `File_Application` CHAR(72), `Attributes` SHORT PRIMARY KEY `Component_`)"},
        {"MsiAssemblyName",
         "CREATE TABLE `MsiAssemblyName` (`Component_` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL, "
         "`Value` CHAR(255) NOT NULL PRIMARY KEY `Component_`, `Name`)"},
        {"Condition",
         "CREATE TABLE `Condition` (`Feature_` CHAR(38) NOT NULL, `Level` SHORT NOT NULL, `Condition` CHAR(255) "
         "PRIMARY KEY `Feature_`, `Level`)"},
    };
    // Null tells the caller that no definition is listed here for the table.
    const auto found = definitions.find(table);
    return found == definitions.end() ? nullptr : &found->second;
}

}  // namespace kelpack
