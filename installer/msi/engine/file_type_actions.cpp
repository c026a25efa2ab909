#include "installer/msi/engine/file_type_actions.h"

namespace installer::msi {

PlannedAction planUnregisterExtensionInfo(Session& session) {
    session.messages.note("Action UnregisterExtensionInfo is not carried out by this installer service yet; skipped.");
    return {"UnregisterExtensionInfo", "Unregistering extension servers", false, {}, {}};
}

PlannedAction planRegisterExtensionInfo(Session& session) {
    session.messages.note("Action RegisterExtensionInfo is not carried out by this installer service yet; skipped.");
    return {"RegisterExtensionInfo", "Registering extension servers", false, {}, {}};
}

}  // namespace installer::msi
