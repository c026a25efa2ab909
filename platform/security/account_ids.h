#pragma once
#include "platform/security/accounts.h"

// Accounts by the number a file, list or share records, named through NSS.
namespace platform::security {

// The user with that uid; named by the number when the system has no name for it.
Account userWithId(unsigned uid);
// The group with that gid; named by the number when the system has no name for it.
Account groupWithId(unsigned gid);

}  // namespace platform::security
