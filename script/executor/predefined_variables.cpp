#include "script/executor/predefined_variables.h"

#include <array>
#include <string_view>

#include "package/installer_binding.h"
#include "platform/file_utils.h"
#include "platform/shell_folders.h"
#include "platform/system_info.h"

namespace script {
namespace {

struct MaintenanceState {
    bool needsUpgrade = false;
    bool maintenance = false;
};

// Installed means the installer reports the default state for the product; an installed product
// whose package code differs from this package's revision code needs an upgrade.
MaintenanceState maintenanceState(const ProductValues& product) {
    try {
        if (package::queryProductState(product.productCode) != INSTALLSTATE_DEFAULT) return {};
        const bool samePackage = package::isInstalledPackage(product.productCode, product.revisionCode);
        return {!samePackage, samePackage};
    } catch (const std::exception&) {
        return {};
    }
}

// The folder part (up to and including the last "\" or ":") and the file name part of a path.
std::string folderPart(std::string_view path) {
    const auto separator = path.find_last_of("\\:");
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

std::string fileNamePart(std::string_view path) {
    const auto separator = path.find_last_of("\\:");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace

std::string applicationDataFolder(bool allUsers) {
    return platform::addTrailingBackslash(platform::specialFolder(
        allUsers ? platform::folder::commonApplicationData : platform::folder::applicationData));
}

void definePredefinedVariables(VariableStore& store, const RunEnvironment& run, const ProductValues& product) {
    std::lock_guard lock(store.mutex());
    const bool administrator = platform::isAdministrator();
    const std::string appData = applicationDataFolder(administrator);
    const std::string dataFolder =
        product.mediaMode == 2 ? appData + product.revisionCode + "\\" : run.exeFolder + "data\\";
    const std::string targetBase = platform::addTrailingBackslash(
        platform::specialFolder(administrator ? platform::folder::programFiles : platform::folder::profile));
    const MaintenanceState state = maintenanceState(product);

    store.define("UNINSTALLLINK", appData + product.revisionCode + "\\" + run.exeFileName);
    store.define("WINDOWHANDLE", "0");
    store.define("EXEFILE", run.exeFile);
    store.define("EXEDIR", run.exeFolder);
    store.define("PROGRESSTEXT", "");
    store.define("ABORT", "FALSE");
    store.define("PROGRESS", "0");
    store.define("LASTERROR", "");
    store.define("LICENSE", "FALSE");
    store.define("USERNAME", platform::registeredOwner());
    store.define("USERCOMPANY", platform::registeredOrganization());
    store.define("REBOOTCOMPUTER", "FALSE");
    store.define("RUNAPP", "TRUE");
    store.define("WIZARD", "NEXT");
    store.define("ALLUSERS", booleanToText(administrator));
    store.define("SILENT", booleanToText(run.silent));
    store.define("LOGGED", run.logPath);
    store.define("CMDLINE", run.argumentText);
    store.define("SFXPATH", platform::addTrailingBackslash(folderPart(run.sfxPath)));
    store.define("SFXFILE", fileNamePart(run.sfxPath));
    store.define("COMPLETE", "TRUE");
    store.define("MINIMUM", "FALSE");
    store.define("PERSONALIZED", "FALSE");
    store.define("MODIFY", "TRUE");
    store.define("REPAIR", "FALSE");
    store.define("REMOVE", "FALSE");
    store.define("DATADIR", dataFolder);
    store.define("PRODUCTCODE", product.productCode);
    store.define("REVISIONCODE", product.revisionCode);
    store.define("ROOTDIR", run.exeFolder);
    store.define("TITLE", product.title);
    store.define("COMPANY", product.company);
    store.define("TARGETDIR", targetBase + product.title + "\\");
    store.define("STARTMENU", product.title);
    store.define("ADVERTISE", "FALSE");
    store.define("NEEDSUPGRADE", booleanToText(state.needsUpgrade));
    store.define("MAINTENANCE", booleanToText(state.maintenance));
    store.define("TEMPDIR", run.tempFolder);
    store.define("SUPPORTDIR", run.workFolder);
    store.define("MSIFILE", run.workFolder + run.exeBaseName + ".msi");
}

void definePredefinedNames(VariableStore& store) {
    static constexpr std::array<std::string_view, 40> names = {
        "WINDOWHANDLE", "EXEDIR",       "EXEFILE",    "UNINSTALLLINK", "ABORT",     "SILENT",
        "LOGGED",       "CMDLINE",      "SFXPATH",    "SFXFILE",       "LASTERROR", "PROGRESSTEXT",
        "PROGRESS",     "LICENSE",      "USERNAME",   "USERCOMPANY",   "REBOOTCOMPUTER", "RUNAPP",
        "WIZARD",       "TARGETDIR",    "STARTMENU",  "ADVERTISE",     "ALLUSERS",  "COMPLETE",
        "MINIMUM",      "PERSONALIZED", "MODIFY",     "REPAIR",        "REMOVE",    "DATADIR",
        "PRODUCTCODE",  "REVISIONCODE", "ROOTDIR",    "MAINTENANCE",   "NEEDSUPGRADE", "TITLE",
        "COMPANY",      "TEMPDIR",      "SUPPORTDIR", "MSIFILE",
    };
    std::lock_guard lock(store.mutex());
    for (const auto name : names) store.define(name, "");
}

}  // namespace script
