#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform_error.h"

// unixODBC's drivers and data sources, changed through its "odbcinst" program. Drivers live in
// C:\etc\odbcinst.ini (each with the usage count odbcinst keeps), system data sources in
// C:\etc\odbc.ini, the user's in ~/.odbc.ini; inside a sandbox all of them lie below its root.
// Each call gives odbcinst its own environment naming these files; this process's environment is
// never changed.
namespace platform {

// A driver name, data source name or key that unixODBC's INI files hold as written: not empty,
// no "[", "]" or "=", no control character (tabs too), no blank at either end, not starting with ";" or "#".
bool isOdbcName(std::string_view name);
// A data source name: an ODBC name of at most 32 characters without any of []{}(),;?*=!@\ .
bool isDataSourceName(std::string_view name);
// Why a value cannot be written into an ODBC INI file (its lines have no escapes, so a line break
// or NUL cannot be kept); nothing when it can. Blanks at either end are dropped by unixODBC.
std::optional<std::string> odbcValueProblem(std::string_view value);

// A section of an ODBC INI file: a driver or a data source with its keys in order.
struct OdbcEntry {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

enum class OdbcScope { system, user };

// The files odbcinst changes, as Windows paths.
std::string odbcDriversFile();
std::string odbcDataSourcesFile(OdbcScope scope);

// The template text odbcinst reads: "[name]" and one "key = value" line per key. Throws
// PlatformError naming the name, key or value that cannot be written.
std::string odbcTemplate(const OdbcEntry& entry);

// odbcinst failed: its exit code (0 when it could not be run) and what it said.
class OdbcError : public PlatformError {
public:
    OdbcError(int code, const std::string& text) : PlatformError(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// Adds or replaces a driver and raises its usage count by one.
void installOdbcDriver(const OdbcEntry& driver);
// Lowers a driver's usage count by one; the driver goes when it reaches zero.
void removeOdbcDriver(std::string_view name);
// Adds or replaces a data source (its keys as given, nothing kept from before).
void installOdbcDataSource(const OdbcEntry& dataSource, OdbcScope scope);
// Removes a data source; nothing happens when there is none of that name.
void removeOdbcDataSource(std::string_view name, OdbcScope scope);

}  // namespace platform
