#include "installer/maintenance_names.h"

#include "script/executor/guid_text.h"

namespace installer {
namespace {

constexpr const char* uninstallKeyBase = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* cacheRecordBase = "SOFTWARE\\Halvecor\\Corvanta\\Ident.Cache\\";

}  // namespace

std::variant<MaintenanceNames, std::string> maintenanceNames(const std::string& applicationDataFolder,
                                                             const std::string& revisionCode,
                                                             const std::string& title,
                                                             const std::string& productCode) {
    if (!script::isBracedGuid(revisionCode))
        return "the revision code \"" + revisionCode + "\" is not a GUID in braces";
    if (title.empty()) return std::string("the title is empty");
    if (title.find('\\') != std::string::npos) return "the title \"" + title + "\" contains a backslash";
    if (!script::isBracedGuid(productCode))
        return "the product code \"" + productCode + "\" is not a GUID in braces";
    return MaintenanceNames{applicationDataFolder + revisionCode + "\\", uninstallKeyBase + title,
                            cacheRecordBase + productCode};
}

}  // namespace installer
