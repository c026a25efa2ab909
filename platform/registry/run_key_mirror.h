#pragma once
#include "platform/registry/key_location.h"

// The desktop has no Run key: every value of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE
// SOFTWARE\Microsoft\Windows\CurrentVersion\Run gets an XDG autostart entry of its own, so that the
// desktop starts its command at the next login as the Windows shell would. The registry store
// calls this after each committed change of such a key.
namespace platform::registry::detail {

// The key is the Run key of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE, or one of its ancestors
// (deleting an ancestor deletes the Run key), in any letter case.
bool touchesRunKey(const KeyLocation& key);

// Makes the store's autostart folder (the user's ~/.config/autostart, or /etc/xdg/autostart for
// the machine store; inside the sandbox when one is set) match its Run key: one
// "corvanta-run-<name>.desktop" per string value (name lower-cased, characters other than
// [a-z0-9._-] written as %XX), none for a value that is gone. Only files carrying the
// X-Corvanta-Run-Value key are ever removed. Failures are ignored: the registry change stands.
void mirrorRunKey(StoreKind store);

}  // namespace platform::registry::detail
