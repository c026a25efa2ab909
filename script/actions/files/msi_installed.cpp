#include "package/installer_binding.h"
#include "script/actions/files/file_action_handlers.h"

namespace script {

// "TRUE" exactly when the installer service reports the product installed. A missing service
// raises its binding error, which ends the script.
void runIsMsiSetupInstalled(ActionContext& context) {
    const std::string productCode = context.path(1);
    const std::string resultName = context.resultVariable(2);
    context.setResult(resultName, booleanToText(package::queryProductState(productCode) == INSTALLSTATE_DEFAULT));
}

}  // namespace script
