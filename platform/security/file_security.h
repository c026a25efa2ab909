#pragma once
#include <memory>
#include <string_view>

#include "platform/security/secured_object.h"

namespace platform::security {

// The rights of a file or folder as its POSIX access lists hold them: Everyone is the "other" entry,
// Authenticated Users the named entry of the group "users", users and groups their named entries;
// entries inherited by files and subfolders are those of a folder's default list too. The owner
// and owning group entries are not part of the list and stay as they are. A link is acted on
// through its target. Nothing when the path does not exist or cannot be mapped.
std::unique_ptr<SecuredObject> openFileSecurity(std::string_view windowsPath);

}  // namespace platform::security
