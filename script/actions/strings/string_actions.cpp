#include "script/actions/builtin_actions.h"
#include "script/actions/strings/string_action_handlers.h"

namespace script {

void registerStringActions(ActionTable& table) {
    table.add("Parse String", runParseString);
    table.add("Mathematics", runMathematics);
    table.add("Convert Path", runConvertPath);
    table.add("Extract Path", runExtractPath);
    table.add("Get Temporary File", runGetTemporaryFile);
    table.add("Get Environment", runGetEnvironment);
    table.add("Get Folder Location", runGetFolderLocation);
    table.add("Get System Settings", runGetSystemSettings);
}

}  // namespace script
