#include "platform/security/file_security.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/security/accounts.h"
#include "platform/security/posix_acl.h"
#include "platform/windows_path.h"

namespace platform::security {
namespace {

using posix_acl::Entry;
using posix_acl::Tag;

// An entry only a folder's default list has: inherited by its contents, not for the folder itself.
constexpr std::uint32_t inheritOnly = 8;

// The id of the group that stands for Authenticated Users, when the system has it.
std::optional<unsigned> authenticatedUsersGroupId() {
    const auto users = groupNamed(authenticatedUsersGroup);
    if (!users) return std::nullopt;
    return users->id;
}

// The rights the mask entry lets named entries and the owning group have; all without a mask.
unsigned maskBitsOf(const std::vector<Entry>& acl) {
    for (const Entry& entry : acl)
        if (entry.tag == Tag::Mask) return entry.bits;
    return posix_acl::allBits;
}

// Write gives full access; read or execute alone, read access.
std::uint32_t maskOf(unsigned bits) {
    if (bits & posix_acl::writeBit) return masks::full;
    return bits != 0 ? masks::read : 0;
}

class FileSecurity : public SecuredObject {
public:
    FileSecurity(std::string windowsPath, std::string nativePath)
        : windowsPath_(std::move(windowsPath)), nativePath_(std::move(nativePath)) {}

    AccessList accessList() override {
        const bool folder = facts().folder;
        std::vector<AccessEntry> entries = entriesOf(posix_acl::read(nativePath_, posix_acl::Kind::Access));
        if (!folder) return AccessList::of(std::move(entries));
        std::vector<AccessEntry> inheritable = entriesOf(posix_acl::read(nativePath_, posix_acl::Kind::Default));
        // An entry the default list holds alike is one inherited entry; the rest of the default
        // list reaches the contents only.
        for (AccessEntry& entry : entries) {
            for (auto candidate = inheritable.begin(); candidate != inheritable.end(); ++candidate) {
                if (candidate->account == entry.account && candidate->mask == entry.mask) {
                    entry.inheritance = inheritToFilesAndFolders;
                    inheritable.erase(candidate);
                    break;
                }
            }
        }
        for (AccessEntry& entry : inheritable) {
            entry.inheritance = inheritToFilesAndFolders | inheritOnly;
            entries.push_back(std::move(entry));
        }
        return AccessList::of(std::move(entries));
    }

    void setAccessList(const AccessList& list) override {
        const Facts object = facts();
        const std::vector<Entry> current = posix_acl::read(nativePath_, posix_acl::Kind::Access);
        if (!list.restricted() || list.entries().empty()) {
            // No list lets everybody do everything, an empty one nobody anything.
            const unsigned bits = list.restricted() ? 0 : fullBits(object);
            posix_acl::write(nativePath_, posix_acl::Kind::Access,
                             {{Tag::Owner, 0, bits}, {Tag::OwningGroup, 0, bits}, {Tag::Other, 0, bits}});
            if (object.folder) posix_acl::removeDefault(nativePath_);
            return;
        }
        // The owner and owning group keep their rights; the owning group's are what the mask let it
        // have, so that recalculating the mask gives it nothing back.
        const unsigned maskBits = maskBitsOf(current);
        std::vector<Entry> base;
        for (Entry entry : current) {
            if (entry.tag == Tag::OwningGroup) entry.bits &= maskBits;
            if (entry.tag == Tag::Owner || entry.tag == Tag::OwningGroup) base.push_back(entry);
        }

        posix_acl::write(nativePath_, posix_acl::Kind::Access, entriesFor(list, base, object, false));
        if (!object.folder) return;
        const bool inheritable = std::any_of(list.entries().begin(), list.entries().end(),
                                             [](const AccessEntry& entry) { return entry.inherited(); });
        if (inheritable)
            posix_acl::write(nativePath_, posix_acl::Kind::Default, entriesFor(list, base, object, true));
        else
            posix_acl::removeDefault(nativePath_);
    }

private:
    struct Facts {
        bool folder = false;
        bool ownerExecutes = false;
    };

    Facts facts() const {
        struct stat status {};
        if (::stat(nativePath_.c_str(), &status) != 0) throw PlatformError("cannot read the rights of " + windowsPath_ + ": it no longer exists");
        return Facts{S_ISDIR(status.st_mode), (status.st_mode & S_IXUSR) != 0};
    }

    // Full access: a folder may be listed and entered; a file gets execution only when its owner
    // may run it, so data files do not become programs and programs stay runnable.
    static unsigned fullBits(const Facts& object) {
        return object.folder || object.ownerExecutes ? posix_acl::allBits : posix_acl::readBit | posix_acl::writeBit;
    }

    static unsigned bitsOf(AccessLevel level, const Facts& object) {
        const unsigned execute = object.folder || object.ownerExecutes ? posix_acl::executeBit : 0;
        switch (level) {
        case AccessLevel::None: return 0;
        case AccessLevel::Read: return posix_acl::readBit | execute;
        case AccessLevel::Full: return fullBits(object);
        }
        return 0;
    }

    std::vector<AccessEntry> entriesOf(const std::vector<Entry>& acl) const {
        const unsigned maskBits = maskBitsOf(acl);
        const std::optional<unsigned> users = authenticatedUsersGroupId();
        std::vector<AccessEntry> entries;
        for (const Entry& entry : acl) {
            switch (entry.tag) {
            case Tag::Other:
                if (entry.bits != 0) entries.push_back({everyone(), maskOf(entry.bits), 0});
                break;
            case Tag::NamedUser:
                entries.push_back({userWithId(entry.id), maskOf(entry.bits & maskBits), 0});
                break;
            case Tag::NamedGroup:
                entries.push_back({users == entry.id ? authenticatedUsers() : groupWithId(entry.id),
                                   maskOf(entry.bits & maskBits), 0});
                break;
            default:
                break;
            }
        }
        return entries;
    }

    // The entries of the access list (`inheritable` false) or of the default list, over the owner
    // and owning group entries as they stand.
    std::vector<Entry> entriesFor(const AccessList& list, const std::vector<Entry>& base, const Facts& object,
                                  bool inheritable) const {
        std::vector<Entry> result = base;
        result.push_back({Tag::Other, 0, 0});
        for (const AccessEntry& entry : list.entries()) {
            const bool applies = inheritable ? entry.inherited() : (entry.inheritance & inheritOnly) == 0 || !object.folder;
            if (!applies) continue;
            const Entry wanted = aclEntryOf(entry.account, bitsOf(entry.level(), object));
            auto same = std::find_if(result.begin(), result.end(), [&](const Entry& existing) {
                return existing.tag == wanted.tag && existing.id == wanted.id;
            });
            if (same == result.end())
                result.push_back(wanted);
            else
                same->bits |= wanted.bits;
        }
        return result;
    }

    Entry aclEntryOf(const Account& account, unsigned bits) const {
        switch (account.kind) {
        case Account::Kind::Everyone: return {Tag::Other, 0, bits};
        case Account::Kind::User: return {Tag::NamedUser, account.id, bits};
        case Account::Kind::Group: return {Tag::NamedGroup, account.id, bits};
        case Account::Kind::AuthenticatedUsers: break;
        }
        const std::optional<unsigned> users = authenticatedUsersGroupId();
        if (!users)
            throw PlatformError("cannot give Authenticated Users rights to " + windowsPath_ + ": the system has no group \"" +
                                authenticatedUsersGroup + "\"");
        return {Tag::NamedGroup, *users, bits};
    }

    std::string windowsPath_;
    std::string nativePath_;
};

}  // namespace

std::unique_ptr<SecuredObject> openFileSecurity(std::string_view windowsPath) {
    const std::optional<std::string> nativePath = toNativePath(windowsPath);
    if (!nativePath) return nullptr;
    struct stat status {};
    if (::stat(nativePath->c_str(), &status) != 0) return nullptr;
    return std::make_unique<FileSecurity>(std::string(windowsPath), *nativePath);
}

}  // namespace platform::security
