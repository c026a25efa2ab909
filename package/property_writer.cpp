/*
 * Writes queued properties into an installer package's Property table. Constructing
 * DatabaseFunctions binds every service function it uses; writePackageProperties then opens the
 * package, sends each value through withLineBreaks, runs an insert and an update through run, and
 * commits.
 */
#include "package/property_writer.h"

#include <array>
#include <string_view>

#include "package/installer_binding.h"
#include "platform/ascii_text.h"

namespace package {
namespace {

// Each '?' is filled from the record fields in order; the update names the value first and the
// property second, and run receives its parameters in that same order.
constexpr const char* insertStatement = "INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)";
constexpr const char* updateStatement = "UPDATE `Property` SET `Value` = ? WHERE `Property` = ?";

// "$NEWLINE$" in any letter case back to CR LF.
std::string withLineBreaks(std::string_view value) {
    constexpr std::string_view marker = "$NEWLINE$";
    std::string result;
    result.reserve(value.size());
    std::size_t start = 0;
    // Each '$' is tried as a marker start: "a$NEWLINE$b" gives "a", CR LF, "b"; for "$$NEWLINE$"
    // the first '$' fails, at moves on by one, and the second matches, giving "$" and CR LF.
    for (std::size_t at = value.find('$'); at != std::string_view::npos; at = value.find('$', at)) {
        // substr stops at the end of the value, so a '$' near the end yields shorter text rather
        // than throwing.
        if (platform::equalsIgnoringCase(value.substr(at, marker.size()), marker)) {
            result.append(value.substr(start, at - start)).append("\r\n");
            at += marker.size();
            start = at;
        } else {
            ++at;
        }
    }
    result.append(value.substr(start));
    return result;
}

// The installer service's database functions, bound by name before anything is changed.
struct DatabaseFunctions {
    // Members are initialised in declaration order at construction, so a missing export throws
    // before the package is opened.
    MsiOpenDatabaseAFunction openDatabase = installerFunction<MsiOpenDatabaseAFunction>("MsiOpenDatabaseA");
    MsiDatabaseOpenViewAFunction openView = installerFunction<MsiDatabaseOpenViewAFunction>("MsiDatabaseOpenViewA");
    MsiViewExecuteFunction execute = installerFunction<MsiViewExecuteFunction>("MsiViewExecute");
    MsiViewCloseFunction closeView = installerFunction<MsiViewCloseFunction>("MsiViewClose");
    MsiCreateRecordFunction createRecord = installerFunction<MsiCreateRecordFunction>("MsiCreateRecord");
    MsiRecordSetStringAFunction setString = installerFunction<MsiRecordSetStringAFunction>("MsiRecordSetStringA");
    MsiDatabaseCommitFunction commit = installerFunction<MsiDatabaseCommitFunction>("MsiDatabaseCommit");
    MsiCloseHandleFunction closeHandle = installerFunction<MsiCloseHandleFunction>("MsiCloseHandle");

    // One statement with its two parameters: opened as a view, executed, closed and released.
    // A statement that fails (the insert of a row that exists) changes nothing.
    void run(MSI_UINT database, const char* statement, const std::array<const std::string*, 2>& parameters) const {
        MSI_UINT view = 0;
        // When the view cannot be opened, no view or record exists yet, so there is nothing to
        // release.
        if (openView(database, statement, &view) != MSI_ERROR_SUCCESS) return;
        const MSI_UINT record = createRecord(static_cast<MSI_UINT>(parameters.size()));
        // Record fields are 1-based: parameters[0] goes to field 1, the first '?'.
        for (MSI_UINT field = 1; field <= parameters.size(); ++field)
            setString(record, field, parameters[field - 1]->c_str());
        execute(view, record);
        closeView(view);
        closeHandle(view);
        closeHandle(record);
    }
};

}  // namespace

bool writePackageProperties(const std::string& packagePath, const std::vector<PackageProperty>& properties) {
    const DatabaseFunctions functions;
    MSI_UINT database = 0;
    // On failure there is no database handle, so nothing is committed or closed.
    if (functions.openDatabase(packagePath.c_str(), MSIDBOPEN_TRANSACT, &database) != MSI_ERROR_SUCCESS) return false;
    for (const PackageProperty& property : properties) {
        const std::string value = withLineBreaks(property.value);
        functions.run(database, insertStatement, {&property.name, &value});
        functions.run(database, updateStatement, {&value, &property.name});
    }
    const bool committed = functions.commit(database) == MSI_ERROR_SUCCESS;
    // The handle is closed whether or not the commit succeeded; only the commit result is
    // returned.
    functions.closeHandle(database);
    return committed;
}

}  // namespace package
