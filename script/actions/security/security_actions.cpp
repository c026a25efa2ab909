#include "script/actions/builtin_actions.h"
#include "script/actions/security/security_action_handlers.h"

namespace script {

void registerSecurityActions(ActionTable& table) {
    table.add("Create Share", runCreateShare);
    table.add("Delete Share", runDeleteShare);
    table.add("Set Access Control", runSetAccessControl);
}

}  // namespace script
