#include "platform/security/process_access.h"

#include <unistd.h>

#include <algorithm>

#include "platform/system_info.h"

namespace platform::security {

bool appliesToThisProcess(const Account& account) {
    switch (account.kind) {
    case Account::Kind::Everyone:
    case Account::Kind::AuthenticatedUsers: return true;
    case Account::Kind::User: return account.id == ::geteuid();
    case Account::Kind::Group: return holdsGroup(account.id);
    }
    return false;
}

AccessLevel levelGrantedToThisProcess(const AccessList& list) {
    if (!list.restricted()) return AccessLevel::Full;
    AccessLevel level = AccessLevel::None;
    for (const AccessEntry& entry : list.entries())
        if (appliesToThisProcess(entry.account)) level = std::max(level, entry.level());
    return level;
}

}  // namespace platform::security
