#include "platform/shell_folders.h"
#include "script/actions/files/file_action_handlers.h"
#include "script/actions/files/file_content.h"
#include "script/actions/files/ini_file.h"

namespace script {
namespace {

// A bare file name is looked for in the Windows folder, as the system's reader does.
std::string iniFilePath(const std::string& path) {
    if (path.empty() || path.find_first_of("\\/:") != std::string::npos) return path;
    return platform::specialFolder(platform::folder::windows) + path;
}

}  // namespace

void runGetIniFileSettings(ActionContext& context) {
    const std::string resultName = context.resultVariable(1);
    const std::string path = iniFilePath(context.path(2));
    const auto content = readFileContent(path);
    context.setResult(resultName, content ? readIniValue(*content, context.path(3), context.path(4)) : "");
}

}  // namespace script
