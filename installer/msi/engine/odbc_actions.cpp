#include "installer/msi/engine/odbc_actions.h"

namespace installer::msi {

PlannedAction planRemoveODBC(Session& session) {
    session.messages.note("Action RemoveODBC is not carried out by this installer service yet; skipped.");
    return {"RemoveODBC", "Removing ODBC components", false, {}, {}};
}

PlannedAction planInstallODBC(Session& session) {
    session.messages.note("Action InstallODBC is not carried out by this installer service yet; skipped.");
    return {"InstallODBC", "Installing ODBC components", false, {}, {}};
}

}  // namespace installer::msi
