#include "script/actions/builtin_actions.h"
#include "script/actions/files/file_action_handlers.h"

namespace script {

void registerFileActions(ActionTable& table) {
    table.add("Does File/Folder Exist", runDoesFileOrFolderExist);
    table.add("Read from Text File", runReadFromTextFile);
    table.add("Write to Text File", runWriteToTextFile);
    table.add("Get INI File Settings", runGetIniFileSettings);
    table.add("Get File Version", runGetFileVersion);
    table.add("Check File Version", runCheckFileVersion);
    table.add("Read Registry", runReadRegistry);
    table.add("Is MSI Setup Installed", runIsMsiSetupInstalled);
}

}  // namespace script
