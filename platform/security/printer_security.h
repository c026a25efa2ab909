#pragma once
#include <memory>
#include <string_view>

#include "platform/security/secured_object.h"

namespace platform::security {

// The rights on a CUPS queue: who may print to it, as the queue's allowed users
// (requesting-user-name-allowed), read and changed through IPP. The CUPS server is libcups' own
// (CUPS_SERVER, client.conf, the local scheduler); inside a sandbox only the one CUPS_SERVER names.
// Nothing when the queue does not exist or no CUPS answers.
std::unique_ptr<SecuredObject> openPrinterSecurity(std::string_view printerName);

}  // namespace platform::security
