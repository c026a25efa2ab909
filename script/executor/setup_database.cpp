#include "script/executor/setup_database.h"

#include <algorithm>

#include "platform/ascii_text.h"

namespace script {

bool SetupDatabase::isPluginAction(std::string_view name) const {
    return std::any_of(pluginActions.begin(), pluginActions.end(),
                       [name](const std::string& action) { return platform::equalsIgnoringCase(action, name); });
}

}  // namespace script
