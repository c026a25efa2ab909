#pragma once
#include <string>
#include <vector>

// Writing properties into an installer package before it is installed, through the database
// functions of the installer service.
namespace package {

// A property as queued for the package: a value's line breaks are written "$NEWLINE$".
struct PackageProperty {
    std::string name;
    std::string value;
};

// Opens the package (Windows path) transacted and, for each property in order, inserts a row into
// the Property table and then updates the row's value, so that an existing row is overwritten and
// the last value queued for a name wins; "$NEWLINE$" (any letter case) becomes CR LF again. Names
// and values reach the statements as record fields, never inside the statement text. Then
// commits and closes the package. The results of the statements are not checked: a package that
// cannot be opened (missing, read-only, locked) keeps the values it holds. True when the changes
// were committed. Throws InstallerBindingError when the installer service is not available.
bool writePackageProperties(const std::string& packagePath, const std::vector<PackageProperty>& properties);

}  // namespace package
