// Which standard actions a package's sequence tables need, and where they go.
#include "tools/kelpack/sequence_rows.h"

#include <algorithm>

namespace kelpack {
namespace {

// Each value is one bit, and bit n selects sequenceTables[n], so these values and the order of
// that array must agree.
constexpr unsigned execute = 1, userInterface = 2, administration = 4, advertisement = 8;

// An action that processes two tables is listed once per table, as RemoveODBC is for ODBCDriver
// and ODBCDataSource. It is emitted when either table holds rows, and only once.
struct StandardAction {
    const char* action;
    int sequence;
    unsigned tables;        // the sequence tables it belongs in
    const char* processes;  // the table whose rows it needs; nullptr: every package
};

// Removal actions come before the installation actions of the same table, and every action that
// changes the system lies between InstallInitialize and InstallFinalize.
constexpr StandardAction standardActions[] = {
    {"LaunchConditions", 100, execute | userInterface, nullptr},
    {"FindRelatedProducts", 200, execute | userInterface, nullptr},
    {"AppSearch", 400, execute | userInterface, nullptr},
    {"ValidateProductID", 700, execute | userInterface, nullptr},
    {"CostInitialize", 800, execute | userInterface | administration | advertisement, nullptr},
    {"FileCost", 900, execute | userInterface | administration, nullptr},
    {"CostFinalize", 1000, execute | userInterface | administration | advertisement, nullptr},
    {"MigrateFeatureStates", 1200, execute | userInterface, nullptr},
    {"ExecuteAction", 1300, userInterface, nullptr},
    {"InstallValidate", 1400, execute | administration | advertisement, nullptr},
    {"InstallInitialize", 1500, execute | administration | advertisement, nullptr},
    {"ProcessComponents", 1600, execute, nullptr},
    {"MsiUnpublishAssemblies", 1750, execute, "MsiAssembly"},
    {"UnpublishFeatures", 1800, execute, nullptr},
    {"StopServices", 1900, execute, "ServiceControl"},
    {"DeleteServices", 2000, execute, "ServiceControl"},
    {"RemoveODBC", 2400, execute, "ODBCDriver"},
    {"RemoveODBC", 2400, execute, "ODBCDataSource"},
    {"RemoveRegistryValues", 2600, execute, "Registry"},
    {"RemoveRegistryValues", 2600, execute, "RemoveRegistry"},
    {"UnregisterExtensionInfo", 2800, execute, "Extension"},
    {"UnregisterProgIdInfo", 2900, execute, "ProgId"},
    {"UnregisterMIMEInfo", 3000, execute, "MIME"},
    {"RemoveIniValues", 3100, execute, "IniFile"},
    {"RemoveIniValues", 3100, execute, "RemoveIniFile"},
    {"RemoveShortcuts", 3200, execute, "Shortcut"},
    {"RemoveEnvironmentStrings", 3300, execute, "Environment"},
    {"RemoveDuplicateFiles", 3400, execute, "DuplicateFile"},
    {"RemoveFiles", 3500, execute, "File"},
    {"RemoveFiles", 3500, execute, "RemoveFile"},
    {"RemoveFolders", 3600, execute, "CreateFolder"},
    {"CreateFolders", 3700, execute, "CreateFolder"},
    {"MoveFiles", 3800, execute, "MoveFile"},
    {"InstallAdminPackage", 3900, administration, nullptr},
    {"InstallFiles", 4000, execute | administration, nullptr},
    {"DuplicateFiles", 4210, execute, "DuplicateFile"},
    {"CreateShortcuts", 4500, execute | advertisement, "Shortcut"},
    {"RegisterExtensionInfo", 4700, execute | advertisement, "Extension"},
    {"RegisterProgIdInfo", 4800, execute | advertisement, "ProgId"},
    {"RegisterMIMEInfo", 4900, execute | advertisement, "MIME"},
    {"WriteRegistryValues", 5000, execute, "Registry"},
    {"WriteIniValues", 5100, execute, "IniFile"},
    {"WriteEnvironmentStrings", 5200, execute, "Environment"},
    {"InstallODBC", 5400, execute, "ODBCDriver"},
    {"InstallODBC", 5400, execute, "ODBCDataSource"},
    {"InstallServices", 5800, execute, "ServiceInstall"},
    {"StartServices", 5900, execute, "ServiceControl"},
    {"RegisterUser", 6000, execute, nullptr},
    {"RegisterProduct", 6100, execute, nullptr},
    {"MsiPublishAssemblies", 6250, execute | advertisement, "MsiAssembly"},
    {"PublishFeatures", 6300, execute | advertisement, nullptr},
    {"PublishProduct", 6400, execute | advertisement, nullptr},
    {"InstallFinalize", 6600, execute | administration | advertisement, nullptr},
};

// Indexed by bit number: execute (bit 0) gives InstallExecuteSequence, userInterface gives
// InstallUISequence, administration gives AdminExecuteSequence and advertisement gives
// AdvtExecuteSequence.
constexpr const char* sequenceTables[] = {"InstallExecuteSequence", "InstallUISequence", "AdminExecuteSequence",
                                          "AdvtExecuteSequence"};

}  // namespace

// Walks standardActions in order, so rows come out grouped by action in rising sequence number,
// and each action's tables come in bit order. For example, CostInitialize yields four rows, one
// per table, while ExecuteAction yields only its InstallUISequence row.
std::vector<SequenceRow> standardSequenceRows(const std::function<bool(const std::string& table)>& hasRows) {
    std::vector<SequenceRow> rows;
    for (const StandardAction& standard : standardActions) {
        // An action tied to a table is skipped when hasRows says that table is empty. hasRows is
        // called once for each entry that names a table, and never for the entries every package
        // needs.
        if (standard.processes && !hasRows(standard.processes)) continue;
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (!(standard.tables & (1u << bit))) continue;
            const SequenceRow row{sequenceTables[bit], standard.action, standard.sequence};
            // Drops the second entry of a duplicated action. If both Registry and RemoveRegistry
            // hold rows, RemoveRegistryValues still appears only once in InstallExecuteSequence,
            // at 2600.
            const bool listed = std::any_of(rows.begin(), rows.end(), [&](const SequenceRow& other) {
                return other.table == row.table && other.action == row.action;
            });
            if (!listed) rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace kelpack
