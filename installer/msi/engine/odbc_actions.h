#pragma once
#include "installer/msi/engine/install_session.h"

// InstallODBC and RemoveODBC: the ODBCDriver and ODBCDataSource rows (with their attribute rows)
// as unixODBC drivers and data sources. Each entry is recorded with its component and removed with
// it.
namespace installer::msi {

PlannedAction planRemoveODBC(Session& session);
PlannedAction planInstallODBC(Session& session);

}  // namespace installer::msi
