#include "installer/msi/engine/registration_actions.h"

#include <cstdio>

#include "installer/msi/engine/install_errors.h"
#include "installer/msi/engine/local_clock.h"

namespace installer::msi {
namespace {

std::string today() {
    const std::tm now = localTimeNow();
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    return text;
}

}  // namespace

PlannedAction planRegisterProduct(Session& session) {
    PlannedAction action{"RegisterProduct", "Registering product", false, {}, {}};
    if (session.selection.productState() == stateUnknown) return action;
    action.items.push_back(WorkItem{session.properties.get("ProductName"), progressStep, [&session](ItemProgress&) {
                                        auto& info = session.record.info;
                                        const PropertySet& properties = session.properties;
                                        info["PackageCode"] = session.tables.packageCode;
                                        info["ProductName"] = properties.get("ProductName");
                                        info["VersionString"] = properties.get("ProductVersion");
                                        info["Publisher"] = properties.get("Manufacturer");
                                        info["Language"] = properties.get("ProductLanguage");
                                        info["UpgradeCode"] = properties.get("UpgradeCode");
                                        if (info["InstallDate"].empty()) info["InstallDate"] = today();
                                        info["InstallSource"] = properties.get("SourceDir");
                                        info["LocalPackage"] = session.database.windowsPath();
                                        info["AssignmentType"] = std::string(1, session.perMachine ? '1' : '0');
                                        info["InstallLocation"] = properties.get("ARPINSTALLLOCATION");
                                    }});
    return action;
}

PlannedAction planPublishFeatures(Session& session) {
    PlannedAction action{"PublishFeatures", "Publishing Product Features", false, {}, {}};
    for (const auto& [feature, state] : session.selection.features) {
        if (state.final == state.installed && !state.reinstall) continue;
        const std::string name = feature;
        const int final = state.final;
        action.items.push_back(WorkItem{"Feature: " + name, progressStep, [&session, name, final](ItemProgress&) {
                                            if (final == stateLocal || final == stateAdvertised)
                                                session.record.features[name] = final;
                                            else
                                                session.record.features.erase(name);
                                        }});
    }
    return action;
}

PlannedAction planPublishProduct(Session& session) {
    PlannedAction action{"PublishProduct", "Publishing product information", false, {}, {}};
    action.items.push_back(WorkItem{session.properties.get("ProductName"), progressStep, [&session](ItemProgress&) {
                                        const int state = session.selection.productState();
                                        try {
                                            if (state == stateUnknown) {
                                                if (session.previous.exists)
                                                    deleteProductRecord(session.productCode, session.previous);
                                                return;
                                            }
                                            session.record.state = state;
                                            saveProductRecord(session.productCode, session.record);
                                        } catch (const platform::registry::RegistryError& error) {
                                            throw InstallError("Error 1402. Could not register the product " +
                                                               session.productCode + ". (" + error.what() + ")");
                                        }
                                    }});
    return action;
}

}  // namespace installer::msi
