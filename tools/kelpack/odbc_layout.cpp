// "Install ODBC Driver" and "Create ODBC DSN".
//
//   Install ODBC Driver  p1 driver library and p3 setup library (empty: none), source files as
//                        "Install Files" reads them; p2 driver name (its odbcinst.ini section);
//                        p4 destination folder (PK_1); p5 more driver keys, "Key=Value" pairs
//                        separated by ";"; p6 unused. Directory PK_1 with component C<key> holding
//                        the libraries, an ODBCDriver row and ODBCAttribute rows.
//   Create ODBC DSN      p1 data source name; p2 driver name; p3 attributes as p5 above; p4 TRUE:
//                        the user's data source, else the system's. Component C<key> without
//                        files, an ODBCDataSource row and ODBCSourceAttribute rows.
// Names and keys are written into the package as they stand and must be ones unixODBC's INI files
// hold; values go into formatted columns with "[" and "]" escaped, so they stay as written.
#include <utility>
#include <vector>

#include "platform/odbc_config.h"
#include "tools/kelpack/layout_parts.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

// A literal text in a formatted column.
std::string formattedLiteral(const std::string& text) {
    std::string escaped;
    for (const char c : text)
        if (c == '[' || c == ']')
            escaped += std::string("[\\") + c + "]";
        else
            escaped += c;
    return escaped;
}

// "Key=Value;Key=Value" of parameter n, each key an ODBC name of at most `longestKey` characters.
std::vector<std::pair<std::string, std::string>> keyValues(const DeferredChange& change, int n, const char* what,
                                                           std::size_t longestKey) {
    const std::string& text = LayoutParts::staticParameter(change, n, what);
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        if (item.find_first_not_of(' ') == std::string::npos) continue;
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            throw PackError("\"" + item + "\" in parameter " + std::to_string(n) + " (" + what + ") is no Key=Value pair");
        // Blanks around a key are the author's layout ("A=1; B=2"): a key cannot hold them.
        std::string key = item.substr(0, equals);
        key.erase(0, key.find_first_not_of(' '));
        key.erase(key.find_last_not_of(' ') + 1);
        const std::string value = item.substr(equals + 1);
        if (!platform::isOdbcName(key) || key.size() > longestKey)
            throw PackError("\"" + key + "\" in parameter " + std::to_string(n) + " (" + what +
                            ") cannot be an ODBC key (at most " + std::to_string(longestKey) +
                            " characters, none of [ ] =, no control character or blank at either end)");
        if (const auto problem = platform::odbcValueProblem(value))
            throw PackError("the value of " + key + " in parameter " + std::to_string(n) + " cannot be written: " +
                            *problem);
        pairs.emplace_back(key, value);
    }
    return pairs;
}

const std::string& driverName(const DeferredChange& change, int n) {
    const std::string& name = LayoutParts::staticParameter(change, n, "driver name");
    if (!platform::isOdbcName(name))
        throw PackError("the driver name \"" + name +
                        "\" cannot be an ODBC driver name (not empty, none of [ ] =, no control character, no blank "
                        "at either end, not starting with ; or #)");
    return name;
}

void installDriver(LayoutParts& parts, const DeferredChange& change) {
    const std::string& name = driverName(change, 2);
    const auto attributes = keyValues(change, 5, "driver keys", 40);
    const std::filesystem::path library = parts.sourceFile(LayoutParts::staticParameter(change, 1, "driver library"));
    PackageComponent& owner = parts.component(change, parts.propertyDirectory(change, 1));
    const std::string libraryId = "F" + change.key + "_1";
    owner.files.push_back({libraryId, library.filename().string(), library});
    std::string setupId;
    if (!change.parameter(3).empty()) {
        const std::filesystem::path setup = parts.sourceFile(LayoutParts::staticParameter(change, 3, "setup library"));
        if (setup == library) {
            setupId = libraryId;
        } else if (setup.filename() == library.filename()) {
            throw PackError("the setup library " + setup.string() + " has the file name of the driver library " +
                            library.string() + ", but both go into one folder");
        } else {
            setupId = "F" + change.key + "_2";
            owner.files.push_back({setupId, setup.filename().string(), setup});
        }
    }
    const std::string driver = "O" + change.key;
    parts.row("ODBCDriver", {"Driver", "Component_", "Description", "File_", "File_Setup"},
              {driver, owner.id, name, libraryId, setupId});
    for (const auto& [key, value] : attributes)
        parts.row("ODBCAttribute", {"Driver_", "Attribute", "Value"}, {driver, key, formattedLiteral(value)});
}

void createDataSource(LayoutParts& parts, const DeferredChange& change) {
    const std::string& name = LayoutParts::staticParameter(change, 1, "data source name");
    if (!platform::isDataSourceName(name))
        throw PackError("the data source name \"" + name +
                        "\" cannot be an ODBC data source name (1 to 32 characters, none of []{}(),;?*=!@\\, no "
                        "control character, no blank at either end)");
    const std::string& driver = driverName(change, 2);
    const auto attributes = keyValues(change, 3, "attributes", 32);
    const std::string owner = parts.component(change, "TARGETDIR").id;
    const std::string dataSource = "N" + change.key;
    parts.row("ODBCDataSource", {"DataSource", "Component_", "Description", "DriverDescription", "Registration"},
              {dataSource, owner, name, driver, LayoutParts::staticFlag(change, 4, "the user's data source") ? 1 : 0});
    for (const auto& [key, value] : attributes)
        parts.row("ODBCSourceAttribute", {"DataSource_", "Attribute", "Value"},
                  {dataSource, key, formattedLiteral(value)});
}

}  // namespace

void addOdbcChange(LayoutParts& parts, const DeferredChange& change) {
    if (change.action == "Install ODBC Driver")
        installDriver(parts, change);
    else
        createDataSource(parts, change);
}

}  // namespace kelpack
