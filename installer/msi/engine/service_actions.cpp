#include "installer/msi/engine/service_actions.h"

namespace installer::msi {

PlannedAction planStopServices(Session& session) {
    session.messages.note("Action StopServices is not carried out by this installer service yet; skipped.");
    return {"StopServices", "Stopping services", false, {}, {}};
}

PlannedAction planDeleteServices(Session& session) {
    session.messages.note("Action DeleteServices is not carried out by this installer service yet; skipped.");
    return {"DeleteServices", "Deleting services", false, {}, {}};
}

PlannedAction planInstallServices(Session& session) {
    session.messages.note("Action InstallServices is not carried out by this installer service yet; skipped.");
    return {"InstallServices", "Installing new services", false, {}, {}};
}

PlannedAction planStartServices(Session& session) {
    session.messages.note("Action StartServices is not carried out by this installer service yet; skipped.");
    return {"StartServices", "Starting services", false, {}, {}};
}

}  // namespace installer::msi
