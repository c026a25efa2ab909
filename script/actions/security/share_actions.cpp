#include "platform/security/samba_shares.h"
#include "script/actions/ignoring_failures.h"
#include "script/actions/security/security_action_handlers.h"

namespace script {

// Shares the folder of parameter 1 under the name of parameter 2 with the remark of parameter 3;
// the share gets the system's default permissions. An existing name or any failure passes silently.
void runCreateShare(ActionContext& command) {
    ignoringFailures([&] { platform::security::createShare(command.path(1), command.path(2), command.path(3)); });
}

// Removes the share named by parameter 1; a missing share or any failure passes silently.
void runDeleteShare(ActionContext& command) {
    ignoringFailures([&] { platform::security::deleteShare(command.path(1)); });
}

}  // namespace script
