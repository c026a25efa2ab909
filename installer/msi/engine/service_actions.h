#pragma once
#include "installer/msi/engine/install_session.h"

// InstallServices, StartServices, StopServices and DeleteServices: the ServiceInstall and
// ServiceControl rows as systemd units of the installed programs (system units for a per-machine
// installation, the user's units for a per-user one), started and stopped through the service
// manager. Each unit is recorded with its component and removed with it.
namespace installer::msi {

PlannedAction planStopServices(Session& session);
PlannedAction planDeleteServices(Session& session);
PlannedAction planInstallServices(Session& session);
PlannedAction planStartServices(Session& session);

}  // namespace installer::msi
