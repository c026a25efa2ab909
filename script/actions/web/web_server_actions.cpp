#include "script/actions/builtin_actions.h"
#include "script/actions/web/web_action_handlers.h"

namespace script {

void registerWebServerActions(ActionTable& table) {
    table.add("Create IIS Site", runCreateSite);
    table.add("Delete IIS Site", runDeleteSite);
    table.add("Control IIS Site", runControlSite);
    table.add("Create Virtual Folder", runCreateFolder);
    table.add("Delete Virtual Folder", runDeleteFolder);
    table.add("Get IIS Site Index", runGetSiteIndex);
    table.add("Get IIS Property", runGetProperty);
    table.add("Set IIS Property", runSetProperty);
    table.add("IIS Anonymous User", runAnonymousUser);
}

}  // namespace script
