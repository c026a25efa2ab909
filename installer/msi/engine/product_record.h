#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

// What the installer service records about an installed product, so that repair knows what is
// installed and removal takes back exactly what was installed. It lives in the product's
// registration key (see product_registration.h), in the user store for a per-user installation
// and in the machine store for a per-machine one:
//
//   SOFTWARE\Halvecor\Corvanta\Installer\Products\{PRODUCT-CODE}
//     State            DWORD   5 installed, 1 advertised
//     PackageCode, ProductName, VersionString, Publisher, Language, UpgradeCode,
//     InstallDate (YYYYMMDD), InstallSource (source folder), LocalPackage (package path),
//     AssignmentType ("1" per-machine, "0" per-user)                      texts
//     Features\        one DWORD per feature: 3 installed locally, 1 advertised
//     Components\<component key>   one key per component:
//       ComponentId      text
//       Files            multi-string: Windows paths of the files it installed
//       Folders          multi-string: folders it created, outermost first
//       RegistryValues   multi-string: root number, key path, value name (separated by U+001F)
//       RegistryKeys     multi-string: root number, key path of keys it created
//       IniEntries       multi-string: file, section, key, value, action
//       Environment      multi-string: name, value, scope ("user" or "system")
//       Shortcuts        multi-string: Windows paths of the .desktop files it wrote; an advertised
//                        shortcut's path is followed by the feature it belongs to
//       Services         multi-string: unit file, scope ("system" or "user"), unit name, the
//                        path of the link that enables it (empty when none)
//       Odbc             multi-string: kind ("driver" or "dsn"), name, scope
//       FileTypes        multi-string: extension, ProgId, MIME type, scope, feature, MIME
//                        package path, handler .desktop path
//     SourceList\      "Sources" multi-string: source folders added for the product
//
// Root numbers: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER, 2 HKEY_LOCAL_MACHINE, 3 HKEY_USERS.
namespace installer::msi {

constexpr char fieldSeparator = '\x1f';

struct ComponentRecord {
    std::string componentId;
    std::vector<std::string> files, folders, registryValues, registryKeys, iniEntries, environment, shortcuts, services,
        odbc, fileTypes;
};

struct ProductRecord {
    bool exists = false;
    platform::registry::Hive hive = platform::registry::Hive::CurrentUser;
    int state = 0;
    std::map<std::string, std::string> info;  // the text values above
    std::map<std::string, int> features;
    std::map<std::string, ComponentRecord> components;
    std::vector<std::string> sources;
};

// The product's record as stored (exists = false when it is not registered).
ProductRecord loadProductRecord(std::string_view productCode);
// Replaces the stored record by `record` in record.hive.
void saveProductRecord(std::string_view productCode, const ProductRecord& record);
// Removes the product's registration from record.hive.
void deleteProductRecord(std::string_view productCode, const ProductRecord& record);

// Whether this process may write the machine store (per-machine installations need it).
bool machineStoreWritable();

std::string joinFields(const std::vector<std::string>& fields);
std::vector<std::string> splitFields(std::string_view entry);

}  // namespace installer::msi
