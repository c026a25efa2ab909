#pragma once
#include "installer/msi/engine/install_session.h"

// RegisterExtensionInfo and UnregisterExtensionInfo: the Extension rows, with their ProgId, Verb
// and MIME rows, as a shared-mime-info package "mime\packages\corvanta-<ProgId>.xml" and a
// handler desktop entry "applications\corvanta-<ProgId>.desktop" (the component's key file with
// the verb's arguments, "%1" the file opened) made the types' default application with xdg-mime;
// then update-mime-database rebuilds the scope's database (again after a roll back). Registered
// when the extension's feature and component are installed; recorded with the component and
// removed with it or with the feature. A missing tool is noted in the log and the run goes on.
namespace installer::msi {

PlannedAction planUnregisterExtensionInfo(Session& session);
PlannedAction planRegisterExtensionInfo(Session& session);

}  // namespace installer::msi
