#pragma once
#include "platform/security/access_list.h"

namespace platform::security {

// Whether an entry for the account applies to the running process: Everyone and Authenticated Users
// always, a user when it is the process's effective user, a group when the process holds it
// (effective or supplementary).
bool appliesToThisProcess(const Account& account);

// What the list lets the running process do: everything without a list, else the strongest level of
// the entries that apply to it (entries only allow, so they add up).
AccessLevel levelGrantedToThisProcess(const AccessList& list);

}  // namespace platform::security
