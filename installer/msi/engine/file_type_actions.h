#pragma once
#include "installer/msi/engine/install_session.h"

// RegisterExtensionInfo and UnregisterExtensionInfo: the Extension rows, with their ProgId, Verb
// and MIME rows, as a shared-mime-info package and a handler desktop entry made the types'
// default application. Registered when the extension's feature and component are installed;
// recorded with the component and removed with it or with the feature.
namespace installer::msi {

PlannedAction planUnregisterExtensionInfo(Session& session);
PlannedAction planRegisterExtensionInfo(Session& session);

}  // namespace installer::msi
