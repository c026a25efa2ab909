#pragma once
#include <string>
#include <variant>

// Where the maintenance of an installed product is kept: the cache folder named by its revision
// code, the uninstall entry named by its title and the cache record named by its product code.
// The names come from script variables that a command line or a script may change; each must be
// one non-empty name, so that no path or key reaches beyond the product's own place (an empty
// revision code would make the whole application data folder the cache, an empty title the
// whole Uninstall key the entry): revision and product code are GUIDs in braces, the title is not
// empty and holds no backslash.
namespace installer {

struct MaintenanceNames {
    std::string cacheFolder;     // application data folder + revision code + "\"
    std::string uninstallKey;    // "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\" + title
    std::string cacheRecordKey;  // "SOFTWARE\Halvecor\Corvanta\Ident.Cache\" + product code
};

// The names, or the reason why they cannot be built.
std::variant<MaintenanceNames, std::string> maintenanceNames(const std::string& applicationDataFolder,
                                                             const std::string& revisionCode,
                                                             const std::string& title,
                                                             const std::string& productCode);

}  // namespace installer
