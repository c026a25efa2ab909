#pragma once
#include <functional>

#include "script/executor/action_context.h"

namespace pluginhost {

// What the plug-in host needs from other subsystems to find a library that lives in a media
// folder. A service that is not set is absent, with the effect given per service.
struct HostServices {
    // Media mode 2: makes the command's media available from the current web media block, as the
    // file actions do; a failure ends the script by raising. Absent: nothing is fetched and the
    // library is looked for where it would have been put.
    std::function<void(script::ActionContext& command)> fetchWebMedia;
    // Shows the folder browser asking for the original setup sources (message 17); false when the
    // user cancels it. Absent: counts as cancelled at once.
    std::function<bool(const script::ActionContext& command)> askForSources;
};

}  // namespace pluginhost
