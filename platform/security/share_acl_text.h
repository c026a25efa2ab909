#pragma once
#include <string>
#include <string_view>

#include "platform/security/access_list.h"

// The access list of a Samba user share in the text form `net usershare` takes and shows:
// "SID:R" (read), "SID:F" (full) or "SID:D" (deny) entries joined by ",". Everyone is S-1-1-0,
// Authenticated Users S-1-5-11, and a local user or group the identifier Samba gives it without a
// name lookup: S-1-22-1-<uid> ("Unix User") or S-1-22-2-<gid> ("Unix Group").
namespace platform::security {

// No list: full access for everyone; an empty list: Everyone denied; an entry without rights: the
// account denied.
std::string shareAclText(const AccessList& list);

// Everyone denied alone is the empty list; other denying entries are entries without rights. Also
// takes the names Samba shows once it can look them up ("Everyone", "NT AUTHORITY\Authenticated
// Users", "Unix User\name", "Unix Group\name", or a name the system knows). Throws PlatformError
// naming the entry when an account is not one the list can hold, so that writing the list back
// cannot drop it.
AccessList accessListOfShareAcl(std::string_view text);

}  // namespace platform::security
