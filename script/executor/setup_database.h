#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "script/executor/script_model.h"

namespace script {

// The setup database in memory: the script and the product-wide values the script and the
// installer engine need.
struct SetupDatabase {
    ScriptModel script;  // commands, identifiers, flags, command media, parameters
    std::string productCode;
    std::string title;
    std::vector<std::string> pluginActions;
    std::string publisher, contact, helpLink, updateLink, comments;
    int mediaMode = 0;
    std::vector<std::string> componentSizes;  // name, size in bytes, name, size ...
    std::string revisionCode;
    std::vector<std::string> mediaFiles;  // triples: media name, source path, folder

    // Whether an action name is one that a plug-in implements (letter case ignored).
    bool isPluginAction(std::string_view name) const;
};

}  // namespace script
