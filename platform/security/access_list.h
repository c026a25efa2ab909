#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/security/accounts.h"

// Access lists in the system's security model, independent of where they are kept: a list of
// allowing entries (an empty list lets nobody in) or no list at all (no access checks). Each kind of
// object (file or folder, share, registry key, service, printer) turns the list into what its own
// service enforces.
namespace platform::security {

// Access masks of the security model.
namespace masks {
constexpr std::uint32_t read = 0x1200A9;
constexpr std::uint32_t full = 0x1F01FF;
// On systems outside the NT family.
constexpr std::uint32_t readLegacy = 0x81;
constexpr std::uint32_t fullLegacy = 0xB7;
constexpr std::uint32_t printerRead = 0x20008;
constexpr std::uint32_t printerManage = 0xF000C;
constexpr std::uint32_t printerDocuments = 0xF0010;
}  // namespace masks

// Inheritance flags of an entry.
constexpr std::uint32_t inheritToFilesAndFolders = 3;
constexpr std::uint32_t inheritToDocumentsOnly = 9;

// What a mask grants, as the Linux services can express it.
enum class AccessLevel { None, Read, Full };
AccessLevel accessLevelOf(std::uint32_t mask);

struct AccessEntry {
    Account account;
    std::uint32_t mask = 0;
    std::uint32_t inheritance = 0;

    AccessLevel level() const { return accessLevelOf(mask); }
    bool inherited() const { return (inheritance & inheritToFilesAndFolders) != 0; }
    bool operator==(const AccessEntry&) const = default;
};

class AccessList {
public:
    // No list: access is not restricted.
    static AccessList unrestricted();
    // A list without entries: nobody has access.
    static AccessList denyingEverybody();
    static AccessList of(std::vector<AccessEntry> entries);

    bool restricted() const { return restricted_; }
    const std::vector<AccessEntry>& entries() const { return entries_; }

    // Every entry of the account goes; without a list nothing changes.
    void removeEntriesOf(const Account& account);
    // The entry goes to the end of the list; without a list it becomes the only entry.
    void addAllowingEntry(AccessEntry entry);
    // The list becomes empty.
    void clear();
    // The object no longer has a list.
    void remove();

    // The strongest level the list gives the account's own entries (not Everyone's).
    AccessLevel levelOf(const Account& account) const;

    // The storage form: "" for an empty list, entries joined by ";", each
    // "<kind>:<name>:<id>:<mask hex>:<inheritance>"; "*" for no list. Names cannot hold ":" or ";"
    // (resolveAccount refuses them).
    std::string toText() const;
    // Nothing when the text is not a storage form.
    static std::optional<AccessList> fromText(std::string_view text);
    // One line per entry for people: "Everyone: read (inherited)", or "no list (unrestricted)" /
    // "empty list (nobody has access)".
    std::vector<std::string> describe() const;

    bool operator==(const AccessList&) const = default;

private:
    bool restricted_ = false;
    std::vector<AccessEntry> entries_;
};

}  // namespace platform::security
