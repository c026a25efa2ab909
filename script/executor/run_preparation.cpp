#include "script/executor/run_preparation.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/file_utils.h"
#include "platform/registry/registry.h"
#include "script/actions/components/component_model.h"
#include "script/executor/maintenance_cache.h"
#include "script/executor/predefined_variables.h"
#include "script/executor/resume_entry.h"
#include "script/executor/uninstall_entry.h"

namespace script {
namespace {

namespace registry = platform::registry;

// The package path with ".msp" in place of its extension.
std::string patchPath(const std::string& packagePath) {
    const auto dot = packagePath.rfind('.');
    const auto separator = packagePath.rfind('\\');
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return (hasExtension ? packagePath.substr(0, dot) : packagePath) + ".msp";
}

// The package's file name without its extension.
std::string packageBaseName(const std::string& packagePath) {
    const auto separator = packagePath.rfind('\\');
    std::string name = separator == std::string::npos ? packagePath : packagePath.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// A patch run finds the cache of the installed product through its uninstall entry.
void loadPatchState(const Session& session, VariableStore& variables, ExecutorState& state) {
    const std::string title = variables.get("TITLE");
    std::string program = uninstallProgramPath(registry::Hive::CurrentUser, title);
    if (program.empty()) program = uninstallProgramPath(registry::Hive::LocalMachine, title);
    const std::string cacheName = holdingFolderName(program);
    if (cacheName.empty()) return;
    loadMaintenanceCache(cacheName, packageBaseName(session.installerPackagePath), variables, state.conditionList);
}

void applyCommandLineAssignments(const Session& session, VariableStore& variables) {
    const auto& assignments = session.commandLineAssignments;
    for (std::size_t i = 0; i + 1 < assignments.size(); i += 2) {
        const std::string name = platform::asciiUpperCase(assignments[i]);
        if (variables.isDefined(name)) variables.set(name, assignments[i + 1]);
        else variables.define(name, assignments[i + 1]);
    }
}

// Removing the value also removes its autostart entry (the registry store mirrors Run keys).
void removeResumeEntry(const std::string& productCode) {
    const std::string valueName = resumeValueName(productCode);
    if (valueName.empty()) return;
    for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine}) {
        try {
            registry::createKey(hive, resumeKey);
            registry::deleteValue(hive, resumeKey, valueName);
        } catch (const platform::PlatformError&) {
            // A missing entry or a store this process may not write: nothing to remove.
        }
    }
}

void registerDeferredChanges(Session& session, ExecutorState& state, const ExecutorHooks& hooks,
                             VariableStore& variables) {
    if (!hooks.changeKey) return;
    const ScriptModel& script = session.database.script;
    const std::size_t withIdentifier = std::min(script.commandCount(), script.identifiers.size());
    for (std::size_t i = 0; i < withIdentifier; ++i) {
        const ActionContext command(session, state, variables, i);
        const auto key = hooks.changeKey(command);
        if (!key) continue;
        const std::string activation = "A" + *key;
        if (hooks.queueProperty) hooks.queueProperty(activation, "FALSE");
        state.conditionList.push_back(activation);
        state.conditionList.push_back("FALSE");
    }
}

}  // namespace

bool installerPackagePresent(const Session& session) {
    return platform::fileExists(session.installerPackagePath) ||
           platform::fileExists(patchPath(session.installerPackagePath));
}

void prepareRun(Session& session, ExecutorState& state, const ExecutorHooks& hooks, VariableStore& variables) {
    const SetupDatabase& database = session.database;
    variables.clear();
    components().reset(database.componentSizes);

    definePredefinedVariables(variables, session.environment, session.productValues());
    session.dataFolder = variables.get("DATADIR");

    const std::string baseName = packageBaseName(session.installerPackagePath);
    if (textToBoolean(variables.get("MAINTENANCE")))
        loadMaintenanceCache(database.revisionCode, baseName, variables, state.conditionList);
    if (platform::fileExists(patchPath(session.installerPackagePath))) loadPatchState(session, variables, state);

    applyCommandLineAssignments(session, variables);
    removeResumeEntry(database.productCode);
    registerDeferredChanges(session, state, hooks, variables);
}

}  // namespace script
