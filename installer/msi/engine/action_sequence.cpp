#include "installer/msi/engine/action_sequence.h"

#include <algorithm>

#include "installer/msi/engine/environment_actions.h"
#include "installer/msi/engine/file_installer.h"
#include "installer/msi/engine/file_type_actions.h"
#include "installer/msi/engine/folder_actions.h"
#include "installer/msi/engine/ini_file_actions.h"
#include "installer/msi/engine/odbc_actions.h"
#include "installer/msi/engine/registration_actions.h"
#include "installer/msi/engine/registry_actions.h"
#include "installer/msi/engine/service_actions.h"
#include "installer/msi/engine/shortcut_actions.h"

namespace installer::msi {
namespace {

constexpr StandardAction standardActions[] = {
    {"LaunchConditions", StandardStep::LaunchConditions},
    {"CostFinalize", StandardStep::CostFinalize},
    {"InstallFinalize", StandardStep::InstallFinalize},
    {"ScheduleReboot", StandardStep::ScheduleReboot},
    {"ForceReboot", StandardStep::ScheduleReboot},
    // Costing starts and ends in CostFinalize; the script opens with the first scripted action
    // and runs whole in InstallFinalize; the product's components, user and features are
    // registered by RegisterProduct and PublishFeatures.
    {"CostInitialize", StandardStep::Bookkeeping},
    {"FileCost", StandardStep::Bookkeeping},
    {"InstallValidate", StandardStep::Bookkeeping},
    {"InstallInitialize", StandardStep::Bookkeeping},
    {"InstallExecute", StandardStep::Bookkeeping},
    {"InstallExecuteAgain", StandardStep::Bookkeeping},
    {"ProcessComponents", StandardStep::Bookkeeping},
    {"UnpublishFeatures", StandardStep::Bookkeeping},
    {"RegisterUser", StandardStep::Bookkeeping},
    // ProgId and MIME rows are registered with their extensions by RegisterExtensionInfo; an
    // assembly's files are its component's, installed into its folder: Linux has no global
    // assembly cache.
    {"RegisterProgIdInfo", StandardStep::Bookkeeping},
    {"RegisterMIMEInfo", StandardStep::Bookkeeping},
    {"UnregisterProgIdInfo", StandardStep::Bookkeeping},
    {"UnregisterMIMEInfo", StandardStep::Bookkeeping},
    {"MsiPublishAssemblies", StandardStep::Bookkeeping},
    {"MsiUnpublishAssemblies", StandardStep::Bookkeeping},
    {"StopServices", StandardStep::Scripted, planStopServices},
    {"DeleteServices", StandardStep::Scripted, planDeleteServices},
    {"RemoveODBC", StandardStep::Scripted, planRemoveODBC},
    {"UnregisterExtensionInfo", StandardStep::Scripted, planUnregisterExtensionInfo},
    {"RemoveShortcuts", StandardStep::Scripted, planRemoveShortcuts},
    {"RemoveIniValues", StandardStep::Scripted, planRemoveIniValues},
    {"RemoveEnvironmentStrings", StandardStep::Scripted, planRemoveEnvironmentStrings},
    {"RemoveRegistryValues", StandardStep::Scripted, planRemoveRegistryValues},
    {"RemoveFiles", StandardStep::Scripted, planRemoveFiles},
    {"RemoveFolders", StandardStep::Scripted, planRemoveFolders},
    {"MoveFiles", StandardStep::Scripted, planMoveFiles},
    {"CreateFolders", StandardStep::Scripted, planCreateFolders},
    {"InstallFiles", StandardStep::Scripted, planInstallFiles},
    {"WriteRegistryValues", StandardStep::Scripted, planWriteRegistryValues},
    {"WriteIniValues", StandardStep::Scripted, planWriteIniValues},
    {"WriteEnvironmentStrings", StandardStep::Scripted, planWriteEnvironmentStrings},
    {"CreateShortcuts", StandardStep::Scripted, planCreateShortcuts},
    {"RegisterExtensionInfo", StandardStep::Scripted, planRegisterExtensionInfo},
    {"InstallODBC", StandardStep::Scripted, planInstallODBC},
    {"InstallServices", StandardStep::Scripted, planInstallServices},
    {"StartServices", StandardStep::Scripted, planStartServices},
    {"RegisterProduct", StandardStep::Scripted, planRegisterProduct},
    {"PublishFeatures", StandardStep::Scripted, planPublishFeatures},
    {"PublishProduct", StandardStep::Scripted, planPublishProduct},
};

}  // namespace

const StandardAction* standardAction(std::string_view name) {
    for (const StandardAction& action : standardActions)
        if (action.name == name) return &action;
    return nullptr;
}

std::vector<SequenceRow> runnableSequence(const std::vector<SequenceRow>& rows) {
    std::vector<SequenceRow> runnable;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(runnable),
                 [](const SequenceRow& row) { return row.sequence > 0; });
    std::stable_sort(runnable.begin(), runnable.end(),
                     [](const SequenceRow& a, const SequenceRow& b) { return a.sequence < b.sequence; });
    return runnable;
}

}  // namespace installer::msi
