#include <string>

#include "platform/platform_error.h"
#include "platform/unique_file.h"
#include "script/actions/strings/string_action_handlers.h"

namespace script {

void runGetTemporaryFile(ActionContext& context) {
    const std::string resultName = context.resultReference(1);
    // The temp folder the launcher determined, whatever TEMPDIR says by now. A folder that cannot
    // take a new file gives the empty text.
    std::string path;
    try {
        path = platform::createUniqueFile(context.session().environment.tempFolder, "kel", ".tmp");
    } catch (const platform::PlatformError&) {
    }
    context.setResult(resultName, path);
}

}  // namespace script
