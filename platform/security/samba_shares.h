#pragma once
#include <memory>
#include <string_view>

#include "platform/security/secured_object.h"

// Network shares as Samba user shares (`net usershare`), on the Samba that locateSambaNet names.
// Each throws PlatformError when net is there but cannot be started.
namespace platform::security {

// Shares the folder under the name with the remark and Samba's default rights (everyone may read).
// False when the name is taken, when the name or remark cannot be a user share's, when the folder
// cannot be mapped, or when there is no Samba.
bool createShare(std::string_view windowsFolder, std::string_view name, std::string_view remark);

// False when there is no such share or no Samba.
bool deleteShare(std::string_view name);

// The share's access list; nothing when there is no such share or no Samba.
std::unique_ptr<SecuredObject> openShareSecurity(std::string_view name);

}  // namespace platform::security
