#include "platform/file_search.h"
#include "platform/file_utils.h"
#include "script/actions/files/file_action_handlers.h"

namespace script {

// File test: the first entry the search finds (wildcards honoured) must not be a folder.
// Folder test: the path's attributes mark a folder.
void runDoesFileOrFolderExist(ActionContext& context) {
    const std::string resultName = context.resultVariable(1);
    const std::string path = context.path(2);
    bool exists = false;
    if (context.flag(3)) {
        const auto entry = platform::findFirstEntry(path);
        exists = entry && !entry->isFolder;
    } else {
        exists = platform::folderExists(path);
    }
    context.setResult(resultName, booleanToText(exists));
}

}  // namespace script
