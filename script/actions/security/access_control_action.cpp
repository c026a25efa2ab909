#include <memory>
#include <optional>

#include "platform/registry/key_security.h"
#include "platform/security/file_security.h"
#include "platform/security/printer_security.h"
#include "platform/security/samba_shares.h"
#include "platform/security/service_security.h"
#include "platform/system_info.h"
#include "script/actions/ignoring_failures.h"
#include "script/actions/security/security_action_handlers.h"
#include "script/executor/variable_store.h"

namespace script {
namespace {

namespace security = platform::security;
using security::AccessEntry;
using security::AccessList;
using security::Account;

bool flagOf(const ActionContext& command, int n) { return textToBoolean(command.path(n)); }

// The object named by parameter 1 for the last kind whose flag (12 to 16) is set; nothing when no
// kind is set or the object is not there.
std::unique_ptr<security::SecuredObject> openObject(const ActionContext& command) {
    const std::string name = command.path(1);
    std::unique_ptr<security::SecuredObject> object;
    if (flagOf(command, 12)) object = security::openFileSecurity(name);
    if (flagOf(command, 13)) object = security::openShareSecurity(name);
    if (flagOf(command, 14)) object = platform::registry::openRegistryKeySecurity(name);
    if (flagOf(command, 15)) object = security::openServiceSecurity(name);
    if (flagOf(command, 16)) object = security::openPrinterSecurity(name);
    return object;
}

// The entries that give an account read or full access to the object kind.
std::vector<AccessEntry> entriesFor(const Account& account, bool printer, bool full) {
    if (printer) {
        if (!full) return {{account, security::masks::printerRead, 0}};
        return {{account, security::masks::printerManage, 0},
                {account, security::masks::printerDocuments, security::inheritToDocumentsOnly}};
    }
    const bool legacy = !platform::systemVersion().ntFamily;
    const std::uint32_t mask = full ? (legacy ? security::masks::fullLegacy : security::masks::full)
                                    : (legacy ? security::masks::readLegacy : security::masks::read);
    return {{account, mask, security::inheritToFilesAndFolders}};
}

// The accounts whose flags (parameters 2 to 5) are set, in order; a name that does not resolve is
// left out, so only its own changes are lost. Outside the NT family Authenticated Users are all users.
std::vector<Account> chosenAccounts(const ActionContext& command) {
    std::vector<Account> accounts;
    if (flagOf(command, 2)) accounts.push_back(security::everyone());
    if (flagOf(command, 3)) accounts.push_back(security::currentUser());
    if (flagOf(command, 4))
        accounts.push_back(platform::systemVersion().ntFamily ? security::authenticatedUsers() : security::everyone());
    if (flagOf(command, 5))
        if (auto named = security::resolveAccount(command.path(6))) accounts.push_back(std::move(*named));
    return accounts;
}

void setAccess(AccessList& list, const Account& account, bool printer, bool full) {
    list.removeEntriesOf(account);
    for (AccessEntry& entry : entriesFor(account, printer, full)) list.addAllowingEntry(std::move(entry));
}

}  // namespace

// Changes the access list of a file or folder, share, registry key, service or printer. The changed
// list is written at the end of the command, so that the commands after it see the change; a list
// the command left as it was is not written, since writing what was read is not always neutral (a
// folder whose list reads as empty would lose its owner's rights). Every failure passes silently.
void runSetAccessControl(ActionContext& command) {
    ignoringFailures([&] {
        const auto object = openObject(command);
        if (!object) return;
        const AccessList original = object->accessList();
        AccessList list = original;
        if (flagOf(command, 9)) {
            const bool printer = flagOf(command, 16);
            for (const Account& account : chosenAccounts(command)) {
                if (flagOf(command, 7)) setAccess(list, account, printer, false);
                if (flagOf(command, 8)) setAccess(list, account, printer, true);
            }
        } else if (flagOf(command, 10)) {
            list.remove();
            list.clear();
        } else if (flagOf(command, 11)) {
            list.remove();
        }
        if (list != original) object->setAccessList(list);
    });
}

}  // namespace script
