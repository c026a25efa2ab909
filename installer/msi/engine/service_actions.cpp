#include "installer/msi/engine/service_actions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "installer/msi/engine/folder_actions.h"
#include "installer/msi/engine/install_errors.h"
#include "platform/ascii_text.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/service_manager.h"
#include "platform/systemd_units.h"
#include "platform/windows_command_line.h"
#include "platform/windows_path.h"

namespace installer::msi {
namespace {

using platform::ServiceOutcome;
using platform::ServiceScope;

constexpr int startAtInstall = 0x1, stopAtInstall = 0x2, deleteAtInstall = 0x8;
constexpr int atRemoval = 4;  // the removal bits are the installation bits shifted by four
constexpr int startTypeAutomatic = 2;
constexpr int errorControlCritical = 3;

// The texts of errors 1920 to 1923: what happened to the service, and why.
std::string serviceError(int code, const std::string& display, const std::string& name, const std::string& reason) {
    std::string text = "Error " + std::to_string(code) + ". Service '" + display + "' (" + name + ") ";
    switch (code) {
    case 1920: text += "failed to start. Verify that you have sufficient privileges to start system services."; break;
    case 1921: text += "could not be stopped. Verify that you have sufficient privileges to stop system services."; break;
    case 1922: text += "could not be deleted. Verify that you have sufficient privileges to remove system services."; break;
    default: text += "could not be installed. Verify that you have sufficient privileges to install system services.";
    }
    return text + " (" + reason + ")";
}

ServiceScope scopeOf(const Session& session) { return session.perMachine ? ServiceScope::system : ServiceScope::user; }
ServiceScope scopeNamed(const std::string& scope) { return scope == "system" ? ServiceScope::system : ServiceScope::user; }

// A Services entry of a component's record.
struct RecordedUnit {
    std::string unitFile, scope, unitName, link;

    static RecordedUnit from(std::string_view entry) {
        std::vector<std::string> fields = splitFields(entry);
        fields.resize(4);
        return {fields[0], fields[1], fields[2], fields[3]};
    }
    std::string entry() const { return joinFields({unitFile, scope, unitName, link}); }
};

// The files and links of that unit name in the folders systemd loads units from.
std::vector<std::string> definedUnitFiles(const std::string& unitName, bool userUnit) {
    std::vector<std::string> found;
    for (const std::string& folder : platform::unitSearchFolders(userUnit))
        if (platform::fileExists(folder + unitName) || platform::readSymbolicLink(folder + unitName))
            found.push_back(folder + unitName);
    return found;
}

std::optional<RecordedUnit> recordedUnitAt(const ProductRecord& record, const std::string& unitFile) {
    for (const auto& [component, entries] : record.components)
        for (const std::string& entry : entries.services)
            if (RecordedUnit unit = RecordedUnit::from(entry); platform::equalsIgnoringCase(unit.unitFile, unitFile))
                return unit;
    return std::nullopt;
}

bool hasEvent(const Session& session, const ServiceControlRow& row, int installBit) {
    return ((row.event & installBit) && session.installs(row.component)) ||
           ((row.event & (installBit << atRemoval)) && session.removes(row.component));
}

// Asks the service manager; a request it did not reach is noted in the log.
ServiceOutcome request(Session& session, const platform::ServiceRequest& request) {
    ServiceOutcome outcome = platform::runServiceRequest(request);
    if (outcome.kind == ServiceOutcome::notRun) session.messages.note(outcome.text);
    return outcome;
}

void reloadAfterRollBack(Session& session, ServiceScope scope) {
    session.journal.afterRollBack(scope == ServiceScope::system ? "systemd-reload:system" : "systemd-reload:user",
                                  [scope] { platform::runServiceRequest({"daemon-reload", {}, scope}); });
}

WorkItem reloadItem(Session& session) {
    return WorkItem{"Reloading the service manager", progressStep, [&session](ItemProgress&) {
                        const ServiceOutcome outcome = request(session, {"daemon-reload", {}, scopeOf(session)});
                        if (outcome.kind == ServiceOutcome::failed)
                            session.messages.note("The service manager did not reload its units: " + outcome.text);
                    }};
}

// The user a system unit runs as. Empty: root (LocalSystem); the Windows service accounts of low
// privileges get a user of their own; ".\name" and "name" are that local user. nullopt: an account
// that is no local user.
struct Account {
    std::string user;
    bool dynamicUser = false;
};
std::optional<Account> accountOf(const std::string& startName) {
    const std::string lower = platform::asciiLowerCase(startName);
    if (lower.empty() || lower == "localsystem" || lower == ".\\localsystem" || lower == "nt authority\\system")
        return Account{};
    if (lower == "nt authority\\localservice" || lower == "nt authority\\networkservice") return Account{{}, true};
    const std::string name = lower.starts_with(".\\") ? startName.substr(2) : startName;
    if (!platform::isUnixUserName(name)) return std::nullopt;
    return Account{name, false};
}

std::string keyFilePath(const Session& session, const std::string& componentKey) {
    const ComponentRow* component = session.component(componentKey);
    if (!component) return {};
    for (const FileRow& file : session.tables.files)
        if (file.key == component->keyPath) return session.filePath(file);
    return {};
}

// Makes the link "systemctl enable" makes; returns its path.
std::string enableUnit(Session& session, const platform::ServiceUnit& unit, ComponentRecord& owner) {
    const std::string link = platform::wantsLinkPath(unit), target = platform::wantsLinkTarget(unit);
    const auto present = platform::readSymbolicLink(link);
    if (present == target) return link;
    if (present) {
        session.journal.beforeRemovingLink(link);
        platform::deleteFile(link);
    }
    session.createFolder(platform::folderOf(link), owner);
    if (!platform::createSymbolicLink(link, target)) throw platform::PlatformError("cannot create the link " + link);
    session.journal.linkCreated(link);
    return link;
}

void removeLink(Session& session, const std::string& link) {
    if (link.empty() || !platform::readSymbolicLink(link)) return;
    session.journal.beforeRemovingLink(link);
    platform::deleteFile(link);
}

void installService(Session& session, const ServiceInstallRow& row) {
    const std::string name = session.format(row.name);
    const std::string display = session.format(row.displayName);
    const auto failure = [&](const std::string& reason) {
        return InstallError(serviceError(1923, display.empty() ? name : display, name, reason));
    };
    const auto unitName = platform::serviceUnitName(name);
    if (!unitName) throw failure("\"" + name + "\" cannot be the name of a systemd service");

    platform::ServiceUnit unit;
    unit.unitName = *unitName;
    unit.displayName = display;
    unit.description = session.format(row.description);
    unit.userUnit = !session.perMachine;
    unit.productCode = session.productCode;
    const std::string program = keyFilePath(session, row.component);
    if (program.empty()) throw failure("its component has no key file to run");
    unit.program = platform::nativePathOrThrow(program);
    unit.arguments = platform::nativeProgramArguments(session.format(row.arguments));
    unit.restartOnFailure = (row.errorControl & 0xFF) == errorControlCritical;
    const std::string dependencies = session.format(row.dependencies);
    for (std::size_t start = 0; start < dependencies.size();) {
        // Names are separated by [~] (a NUL) as the table has them, or by ";" as a property holds them.
        const std::size_t end = std::min(dependencies.find_first_of(std::string_view("\0;", 2), start), dependencies.size());
        const std::string dependency = dependencies.substr(start, end - start);
        start = end + 1;
        if (dependency.empty()) continue;
        if (dependency.front() == '+') {
            session.messages.note("Service " + name + ": the load order group " + dependency.substr(1) +
                                  " it depends on has no systemd counterpart; ignored.");
            continue;
        }
        const auto dependencyUnit = platform::dependencyUnitName(dependency);
        if (!dependencyUnit) throw failure("the dependency \"" + dependency + "\" cannot be the name of a systemd unit");
        unit.dependencies.push_back(*dependencyUnit);
    }
    const std::string startName = session.format(row.startName);
    if (unit.userUnit) {
        if (!startName.empty())
            session.messages.note("Service " + name + " runs as the installing user: the account " + startName +
                                  " applies to per-machine installations only.");
    } else {
        const auto account = accountOf(startName);
        if (!account) throw failure("the account \"" + startName + "\" is no local user name");
        unit.user = account->user;
        unit.dynamicUser = account->dynamicUser;
    }
    if (!row.password.empty()) session.messages.note("Service " + name + ": its password is not used by systemd.");

    const std::string path = platform::unitFolder(unit.userUnit) + unit.unitName;
    const std::optional<RecordedUnit> earlier = recordedUnitAt(session.previous, path);
    for (const std::string& other : definedUnitFiles(unit.unitName, unit.userUnit))
        if (!(other == path && earlier))
            throw failure("the unit " + platform::nativePathOrThrow(other) + " exists and is not this product's");

    ComponentRecord& owner = session.recordOf(row.component);
    RecordedUnit recorded{path, session.scope(), unit.unitName, {}};
    try {
        writeWholeFile(session, path, platform::unitFileText(unit), owner);
        if (row.startType <= startTypeAutomatic)
            recorded.link = enableUnit(session, unit, owner);
        else if (earlier)
            removeLink(session, earlier->link);
    } catch (const platform::PlatformError& error) {
        throw failure(error.what());
    }
    reloadAfterRollBack(session, scopeOf(session));
    std::erase_if(owner.services, [&](const std::string& entry) {
        return platform::equalsIgnoringCase(RecordedUnit::from(entry).unitFile, path);
    });
    owner.services.push_back(recorded.entry());
}

// The service a ServiceControl row names; nullopt when it cannot be a systemd service.
std::optional<std::string> controlledUnit(const Session& session, const ServiceControlRow& row, std::string& name) {
    name = session.format(row.name);
    return platform::serviceUnitName(name);
}

void startService(Session& session, const ServiceControlRow& row) {
    std::string name;
    const auto unit = controlledUnit(session, row, name);
    if (!unit) throw InstallError(serviceError(1920, name, name, "it cannot be the name of a systemd service"));
    if (!session.format(row.arguments).empty())
        session.messages.note("Service " + name + ": start arguments are not passed to systemd.");
    const ServiceScope scope = scopeOf(session);
    const ServiceOutcome outcome = request(session, {"start", *unit, scope, row.wait != 0});
    if (outcome.kind == ServiceOutcome::failed) throw InstallError(serviceError(1920, name, *unit, outcome.text));
    if (outcome.kind == ServiceOutcome::done)
        session.journal.undoWith([unit = *unit, scope] { platform::runServiceRequest({"stop", unit, scope}); });
}

// A service that cannot be stopped is a warning: one that does not run cannot be stopped either.
// Rolling back starts it again, unless no such unit existed (a first installation's stop).
void stopService(Session& session, const std::string& name, const std::string& unit, ServiceScope scope, bool wait) {
    const bool defined = !definedUnitFiles(unit, scope == ServiceScope::user).empty();
    const ServiceOutcome outcome = request(session, {"stop", unit, scope, wait});
    if (outcome.kind == ServiceOutcome::failed) session.messages.warning(serviceError(1921, name, unit, outcome.text));
    if (outcome.kind == ServiceOutcome::done && defined)
        // A unit taken back by the rollback is loaded again before it is started.
        session.journal.undoWith([unit, scope] {
            platform::runServiceRequest({"daemon-reload", "", scope});
            platform::runServiceRequest({"start", unit, scope});
        });
}

bool stoppedByStopServices(const Session& session, const std::string& unit) {
    return std::any_of(session.tables.serviceControls.begin(), session.tables.serviceControls.end(),
                       [&](const ServiceControlRow& row) {
                           std::string name;
                           return hasEvent(session, row, stopAtInstall) && controlledUnit(session, row, name) == unit;
                       });
}

void deleteService(Session& session, const RecordedUnit& recorded) {
    if (!stoppedByStopServices(session, recorded.unitName))
        stopService(session, recorded.unitName, recorded.unitName, scopeNamed(recorded.scope), true);
    try {
        removeLink(session, recorded.link);
        if (platform::fileExists(recorded.unitFile)) {
            session.journal.beforeDeletingFile(recorded.unitFile);
            if (!platform::deleteFile(recorded.unitFile))
                throw platform::PlatformError("cannot delete " + recorded.unitFile);
        }
    } catch (const platform::PlatformError& error) {
        throw InstallError(serviceError(1922, recorded.unitName, recorded.unitName, error.what()));
    }
    reloadAfterRollBack(session, scopeNamed(recorded.scope));
}

}  // namespace

PlannedAction planStopServices(Session& session) {
    PlannedAction action{"StopServices", "Stopping services", false, {}, {}};
    for (const ServiceControlRow& row : session.tables.serviceControls) {
        if (!hasEvent(session, row, stopAtInstall)) continue;
        action.items.push_back(WorkItem{"Service: " + row.name, progressStep, [&session, &row](ItemProgress&) {
                                            std::string name;
                                            const auto unit = controlledUnit(session, row, name);
                                            if (unit)
                                                stopService(session, name, *unit, scopeOf(session), row.wait != 0);
                                            else
                                                session.messages.warning(serviceError(
                                                    1921, name, name, "it cannot be the name of a systemd service"));
                                        }});
    }
    return action;
}

PlannedAction planDeleteServices(Session& session) {
    PlannedAction action{"DeleteServices", "Deleting services", false, {}, {}};
    std::vector<std::string> deleted;
    for (const auto& [component, record] : session.previous.components) {
        if (!session.removes(component)) continue;
        for (const std::string& entry : record.services) {
            const RecordedUnit recorded = RecordedUnit::from(entry);
            deleted.push_back(recorded.unitName);
            action.items.push_back(WorkItem{"Service: " + recorded.unitName, progressStep,
                                            [&session, recorded](ItemProgress&) { deleteService(session, recorded); }});
        }
    }
    for (const ServiceControlRow& row : session.tables.serviceControls) {
        if (!hasEvent(session, row, deleteAtInstall)) continue;
        action.items.push_back(WorkItem{"Service: " + row.name, progressStep, [&session, &row, deleted](ItemProgress&) {
                                            std::string name;
                                            const auto unit = controlledUnit(session, row, name);
                                            if (!unit || std::find(deleted.begin(), deleted.end(), *unit) == deleted.end())
                                                session.messages.note("Service " + name +
                                                                      " is not deleted: this product did not install it.");
                                        }});
    }
    if (!deleted.empty()) action.items.push_back(reloadItem(session));
    return action;
}

PlannedAction planInstallServices(Session& session) {
    PlannedAction action{"InstallServices", "Installing new services", false, {}, {}};
    for (const ServiceInstallRow& row : session.tables.serviceInstalls) {
        if (!session.installs(row.component)) continue;
        action.items.push_back(WorkItem{"Service: " + row.name, progressStep,
                                        [&session, &row](ItemProgress&) { installService(session, row); }});
    }
    if (!action.items.empty()) action.items.push_back(reloadItem(session));
    return action;
}

PlannedAction planStartServices(Session& session) {
    PlannedAction action{"StartServices", "Starting services", false, {}, {}};
    for (const ServiceControlRow& row : session.tables.serviceControls) {
        if (!hasEvent(session, row, startAtInstall)) continue;
        action.items.push_back(WorkItem{"Service: " + row.name, progressStep,
                                        [&session, &row](ItemProgress&) { startService(session, row); }});
    }
    return action;
}

}  // namespace installer::msi
