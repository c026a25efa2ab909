#include "platform/security/access_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace platform::security {
namespace {

AccessEntry entry(Account account, std::uint32_t mask, std::uint32_t inheritance = inheritToFilesAndFolders) {
    return AccessEntry{std::move(account), mask, inheritance};
}

TEST(AccessList, RemovingThenAddingLeavesTheAccountWithOneEntryAtTheEnd) {
    const Account daemon{Account::Kind::User, "daemon", 1};
    AccessList list = AccessList::of({entry(everyone(), masks::read), entry(daemon, masks::read)});
    list.removeEntriesOf(everyone());
    list.addAllowingEntry(entry(everyone(), masks::full));
    EXPECT_EQ(list, AccessList::of({entry(daemon, masks::read), entry(everyone(), masks::full)}));
    EXPECT_EQ(list.levelOf(everyone()), AccessLevel::Full);
    EXPECT_EQ(list.levelOf(authenticatedUsers()), AccessLevel::None);

    // A user and a group with the same number are different accounts.
    list.removeEntriesOf(Account{Account::Kind::Group, "daemon", 1});
    EXPECT_EQ(list.entries().size(), 2u);
}

TEST(AccessList, NoListAndEmptyListAreDifferent) {
    AccessList list = AccessList::unrestricted();
    list.removeEntriesOf(everyone());
    EXPECT_FALSE(list.restricted());
    list.addAllowingEntry(entry(everyone(), masks::read));
    EXPECT_EQ(list, AccessList::of({entry(everyone(), masks::read)}));
    list.clear();
    EXPECT_TRUE(list.restricted());
    EXPECT_TRUE(list.entries().empty());
    list.remove();
    EXPECT_EQ(list, AccessList::unrestricted());
}

TEST(AccessList, MasksGiveTheLevelsTheServicesCanExpress) {
    const std::pair<std::uint32_t, AccessLevel> cases[] = {
        {0, AccessLevel::None},
        {masks::read, AccessLevel::Read},           {masks::readLegacy, AccessLevel::Read},
        {masks::printerRead, AccessLevel::Read},    {masks::full, AccessLevel::Full},
        {masks::fullLegacy, AccessLevel::Full},     {masks::printerManage, AccessLevel::Full},
        {masks::printerDocuments, AccessLevel::Full},
    };
    for (const auto& [mask, level] : cases) EXPECT_EQ(accessLevelOf(mask), level) << std::hex << mask;
}

TEST(AccessList, TheStorageFormReadsBack) {
    const AccessList lists[] = {
        AccessList::unrestricted(),
        AccessList::denyingEverybody(),
        AccessList::of({entry(everyone(), masks::read), entry(authenticatedUsers(), masks::full, 0),
                        entry(Account{Account::Kind::User, "daemon", 1}, masks::printerDocuments, 9),
                        entry(Account{Account::Kind::Group, "staff", 50}, masks::full)}),
    };
    for (const AccessList& list : lists) {
        const std::string text = list.toText();
        EXPECT_EQ(AccessList::fromText(text), list) << text;
    }
    for (const char* broken : {"everyone", "user:x:1:zz:3", "user:x:1:1:3;", "nobody:x:1:1:3", "*;"})
        EXPECT_FALSE(AccessList::fromText(broken)) << broken;
}

TEST(Accounts, NamesResolveThroughTheSystemAndTheWellKnownOnes) {
    EXPECT_EQ(resolveAccount("Everyone"), everyone());
    EXPECT_EQ(resolveAccount("S-1-1-0"), everyone());
    EXPECT_EQ(resolveAccount("BUILTIN\\Users"), everyone());
    EXPECT_EQ(resolveAccount("NT AUTHORITY\\Authenticated Users"), authenticatedUsers());
    EXPECT_EQ(resolveAccount("Administrators"), (Account{Account::Kind::Group, "root", 0}));
    EXPECT_EQ(resolveAccount(".\\root"), (Account{Account::Kind::User, "root", 0}));
    // "daemon" is both a user and a group on Debian: the user comes first; "nogroup" is a group only.
    EXPECT_EQ(resolveAccount("daemon")->kind, Account::Kind::User);
    EXPECT_EQ(resolveAccount("nogroup")->kind, Account::Kind::Group);
    for (const char* unknown : {"", "no-such-account-x", "OTHERDOMAIN\\root", "root:x", "root,daemon", "ro\not"})
        EXPECT_FALSE(resolveAccount(unknown)) << unknown;
    EXPECT_EQ(currentUser().id, static_cast<unsigned>(::getuid()));
}

}  // namespace
}  // namespace platform::security
