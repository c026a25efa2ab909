#include "platform/security/posix_acl.h"

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/platform_error.h"

namespace platform::security::posix_acl {
namespace {

struct AclFree {
    void operator()(void* object) const { ::acl_free(object); }
};
using AclHandle = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

[[noreturn]] void fail(const std::string& what, const std::string& nativePath) {
    throw PlatformError(what + " of " + nativePath + ": " + std::strerror(errno));
}

acl_type_t typeOf(Kind kind) { return kind == Kind::Access ? ACL_TYPE_ACCESS : ACL_TYPE_DEFAULT; }

std::string nameOf(Kind kind) { return kind == Kind::Access ? "access list" : "default access list"; }

Tag tagOf(acl_tag_t tag) {
    switch (tag) {
    case ACL_USER_OBJ: return Tag::Owner;
    case ACL_GROUP_OBJ: return Tag::OwningGroup;
    case ACL_USER: return Tag::NamedUser;
    case ACL_GROUP: return Tag::NamedGroup;
    case ACL_MASK: return Tag::Mask;
    default: return Tag::Other;
    }
}

acl_tag_t aclTagOf(Tag tag) {
    switch (tag) {
    case Tag::Owner: return ACL_USER_OBJ;
    case Tag::OwningGroup: return ACL_GROUP_OBJ;
    case Tag::NamedUser: return ACL_USER;
    case Tag::NamedGroup: return ACL_GROUP;
    case Tag::Mask: return ACL_MASK;
    case Tag::Other: return ACL_OTHER;
    }
    return ACL_OTHER;
}

bool isNamed(Tag tag) { return tag == Tag::NamedUser || tag == Tag::NamedGroup; }

unsigned bitsOf(acl_entry_t entry) {
    acl_permset_t permissions = nullptr;
    if (::acl_get_permset(entry, &permissions) != 0) return 0;
    unsigned bits = 0;
    if (::acl_get_perm(permissions, ACL_READ) == 1) bits |= readBit;
    if (::acl_get_perm(permissions, ACL_WRITE) == 1) bits |= writeBit;
    if (::acl_get_perm(permissions, ACL_EXECUTE) == 1) bits |= executeBit;
    return bits;
}

unsigned idOf(acl_entry_t entry) {
    void* qualifier = ::acl_get_qualifier(entry);
    if (!qualifier) return 0;
    const unsigned id = *static_cast<id_t*>(qualifier);
    ::acl_free(qualifier);
    return id;
}

bool addEntry(acl_t* acl, const Entry& wanted) {
    acl_entry_t entry = nullptr;
    acl_permset_t permissions = nullptr;
    if (::acl_create_entry(acl, &entry) != 0 || ::acl_set_tag_type(entry, aclTagOf(wanted.tag)) != 0 ||
        ::acl_get_permset(entry, &permissions) != 0 || ::acl_clear_perms(permissions) != 0)
        return false;
    if (isNamed(wanted.tag)) {
        const id_t id = wanted.id;
        if (::acl_set_qualifier(entry, &id) != 0) return false;
    }
    if ((wanted.bits & readBit) && ::acl_add_perm(permissions, ACL_READ) != 0) return false;
    if ((wanted.bits & writeBit) && ::acl_add_perm(permissions, ACL_WRITE) != 0) return false;
    if ((wanted.bits & executeBit) && ::acl_add_perm(permissions, ACL_EXECUTE) != 0) return false;
    return ::acl_set_permset(entry, permissions) == 0;
}

}  // namespace

std::vector<Entry> read(const std::string& nativePath, Kind kind) {
    const AclHandle acl(::acl_get_file(nativePath.c_str(), typeOf(kind)));
    if (!acl) fail("cannot read the " + nameOf(kind), nativePath);
    std::vector<Entry> entries;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl.get(), which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) != 0) fail("cannot read an entry of the " + nameOf(kind), nativePath);
        const Tag ours = tagOf(tag);
        entries.push_back(Entry{ours, isNamed(ours) ? idOf(entry) : 0, bitsOf(entry)});
    }
    return entries;
}

void write(const std::string& nativePath, Kind kind, const std::vector<Entry>& entries) {
    AclHandle acl(::acl_init(static_cast<int>(entries.size()) + 1));
    if (!acl) fail("cannot make the " + nameOf(kind), nativePath);
    bool named = false;
    for (const Entry& entry : entries) {
        acl_t handle = acl.release();
        const bool added = addEntry(&handle, entry);
        acl.reset(handle);
        if (!added) fail("cannot make the " + nameOf(kind), nativePath);
        named = named || isNamed(entry.tag);
    }
    acl_t handle = acl.release();
    const bool masked = !named || ::acl_calc_mask(&handle) == 0;
    acl.reset(handle);
    if (!masked) fail("cannot calculate the mask of the " + nameOf(kind), nativePath);
    if (::acl_valid(acl.get()) != 0) fail("the new " + nameOf(kind) + " is not valid", nativePath);
    if (::acl_set_file(nativePath.c_str(), typeOf(kind), acl.get()) != 0) fail("cannot write the " + nameOf(kind), nativePath);
}

void removeDefault(const std::string& nativePath) {
    if (::acl_delete_def_file(nativePath.c_str()) != 0) fail("cannot remove the default access list", nativePath);
}

}  // namespace platform::security::posix_acl
