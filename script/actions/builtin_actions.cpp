#include "script/actions/builtin_actions.h"

namespace script {

void registerBuiltInActions(ActionTable& table) {
    registerStringActions(table);
    registerFileActions(table);
    registerComponentActions(table);
    registerChangeActions(table);
    registerProgramActions(table);
    registerWebServerActions(table);
    registerSecurityActions(table);
}

}  // namespace script
