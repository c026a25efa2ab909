#include "installer/msi/engine/odbc_actions.h"

#include <algorithm>

#include "installer/msi/engine/install_errors.h"
#include "platform/file_utils.h"
#include "platform/odbc_config.h"
#include "platform/windows_command_line.h"
#include "platform/windows_path.h"

namespace installer::msi {
namespace {

using platform::OdbcScope;

constexpr const char* driverKind = "driver";
constexpr const char* dataSourceKind = "dsn";

std::string scopeName(OdbcScope scope) { return scope == OdbcScope::system ? "system" : "user"; }
OdbcScope scopeOf(std::string_view name) { return name == "user" ? OdbcScope::user : OdbcScope::system; }

int odbcCode(const platform::PlatformError& error) {
    const auto* odbc = dynamic_cast<const platform::OdbcError*>(&error);
    return odbc ? odbc->code() : 0;
}

[[noreturn]] void driverFailed(const std::string& name, const platform::PlatformError& error) {
    throw InstallError("Error 1918. Error installing ODBC driver " + name + ", ODBC error " +
                       std::to_string(odbcCode(error)) + ": " + error.what() + ". Verify that the file " +
                       platform::odbcDriversFile() + " exists and that you can access it.");
}

[[noreturn]] void dataSourceFailed(const std::string& name, OdbcScope scope, const platform::PlatformError& error) {
    throw InstallError("Error 1919. Error configuring ODBC data source " + name + ", ODBC error " +
                       std::to_string(odbcCode(error)) + ": " + error.what() + ". Verify that the file " +
                       platform::odbcDataSourcesFile(scope) + " exists and that you can access it.");
}

void recordEntry(ComponentRecord& owner, const std::string& entry) {
    if (std::find(owner.odbc.begin(), owner.odbc.end(), entry) == owner.odbc.end()) owner.odbc.push_back(entry);
}

bool recordedBefore(const Session& session, const std::string& component, const std::string& entry) {
    const auto found = session.previous.components.find(component);
    return found != session.previous.components.end() &&
           std::find(found->second.odbc.begin(), found->second.odbc.end(), entry) != found->second.odbc.end();
}

// The native path of a packed file, as the INI file names the library.
std::string installedLibrary(const Session& session, const std::string& fileKey) {
    const auto file = std::find_if(session.tables.files.begin(), session.tables.files.end(),
                                   [&](const FileRow& row) { return row.key == fileKey; });
    if (file == session.tables.files.end()) throw platform::PlatformError("the package has no file " + fileKey);
    return platform::nativePathOrThrow(session.filePath(*file));
}

// The attribute rows of one driver or data source, formatted, in the package's order. A value that is
// a Windows path (a folder property and a file name) is given as the native path the driver opens.
void addAttributes(const Session& session, const std::vector<OdbcAttributeRow>& rows, const std::string& owner,
                   platform::OdbcEntry& entry) {
    for (const OdbcAttributeRow& row : rows)
        if (row.owner == owner)
            entry.keys.emplace_back(row.attribute, platform::nativeArgument(session.format(row.value)));
}

void installDriver(Session& session, const OdbcDriverRow& row) {
    ComponentRecord& owner = session.recordOf(row.component);
    const std::string entry = joinFields({driverKind, row.description, scopeName(OdbcScope::system)});
    try {
        platform::OdbcEntry driver{row.description, {{"Driver", installedLibrary(session, row.file)}}};
        if (!row.setupFile.empty()) driver.keys.emplace_back("Setup", installedLibrary(session, row.setupFile));
        addAttributes(session, session.tables.odbcDriverAttributes, row.key, driver);
        const std::string file = platform::odbcDriversFile();
        session.createFolder(platform::folderOf(file), owner);
        session.journal.beforeWritingFile(file);
        // A repair rewrites the driver but keeps the one use this product counts: the use is given
        // back first, so that a driver gone meanwhile comes back with a count of one.
        if (recordedBefore(session, row.component, entry)) platform::removeOdbcDriver(row.description);
        platform::installOdbcDriver(driver);
    } catch (const platform::PlatformError& error) {
        driverFailed(row.description, error);
    }
    recordEntry(owner, entry);
}

void installDataSource(Session& session, const OdbcDataSourceRow& row) {
    ComponentRecord& owner = session.recordOf(row.component);
    const OdbcScope scope = row.registration == 1 ? OdbcScope::user : OdbcScope::system;
    try {
        if (!platform::isDataSourceName(row.description))
            throw platform::PlatformError("\"" + row.description + "\" cannot be a data source name");
        platform::OdbcEntry dataSource{row.description, {{"Driver", row.driverDescription}}};
        addAttributes(session, session.tables.odbcSourceAttributes, row.key, dataSource);
        const std::string file = platform::odbcDataSourcesFile(scope);
        session.createFolder(platform::folderOf(file), owner);
        session.journal.beforeWritingFile(file);
        platform::installOdbcDataSource(dataSource, scope);
    } catch (const platform::PlatformError& error) {
        dataSourceFailed(row.description, scope, error);
    }
    recordEntry(owner, joinFields({dataSourceKind, row.description, scopeName(scope)}));
}

void removeEntry(Session& session, const std::vector<std::string>& fields) {
    const std::string& name = fields[1];
    const OdbcScope scope = scopeOf(fields[2]);
    if (fields[0] == driverKind) {
        try {
            session.journal.beforeWritingFile(platform::odbcDriversFile());
            platform::removeOdbcDriver(name);
        } catch (const platform::PlatformError& error) {
            driverFailed(name, error);
        }
        return;
    }
    try {
        const std::string file = platform::odbcDataSourcesFile(scope);
        session.journal.beforeWritingFile(file);
        platform::removeOdbcDataSource(name, scope);
        // odbcinst makes the user's file when it adds the first data source; the last one takes it away.
        if (scope == OdbcScope::user && platform::fileExists(file) && platform::fileSize(file) == 0)
            platform::deleteFile(file);
    } catch (const platform::PlatformError& error) {
        dataSourceFailed(name, scope, error);
    }
}

}  // namespace

PlannedAction planRemoveODBC(Session& session) {
    PlannedAction action{"RemoveODBC", "Removing ODBC components", false, {}, {}};
    // Data sources go before the drivers they name.
    for (const char* kind : {dataSourceKind, driverKind})
        for (const auto& [component, record] : session.previous.components) {
            if (!session.removes(component)) continue;
            for (const std::string& entry : record.odbc) {
                const std::vector<std::string> fields = splitFields(entry);
                if (fields.size() != 3 || fields[0] != kind) continue;
                action.items.push_back(WorkItem{(fields[0] == driverKind ? "Driver: " : "Data source: ") + fields[1],
                                                progressStep,
                                                [&session, fields](ItemProgress&) { removeEntry(session, fields); }});
            }
        }
    return action;
}

PlannedAction planInstallODBC(Session& session) {
    PlannedAction action{"InstallODBC", "Installing ODBC components", false, {}, {}};
    for (const OdbcDriverRow& row : session.tables.odbcDrivers)
        if (session.installs(row.component))
            action.items.push_back(WorkItem{"Driver: " + row.description, progressStep,
                                            [&session, &row](ItemProgress&) { installDriver(session, row); }});
    for (const OdbcDataSourceRow& row : session.tables.odbcDataSources)
        if (session.installs(row.component))
            action.items.push_back(WorkItem{"Data source: " + row.description, progressStep,
                                            [&session, &row](ItemProgress&) { installDataSource(session, row); }});
    return action;
}

}  // namespace installer::msi
