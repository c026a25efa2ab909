#include "platform/security/account_ids.h"

#include <grp.h>
#include <pwd.h>

#include <string>
#include <vector>

namespace platform::security {
namespace {

// Room for the longest passwd or group line NSS hands back.
constexpr std::size_t lookupBufferSize = 1 << 16;

}  // namespace

Account userWithId(unsigned uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(lookupBufferSize);
    std::string name = std::to_string(uid);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) name = found->pw_name;
    return Account{Account::Kind::User, name, uid};
}

Account groupWithId(unsigned gid) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(lookupBufferSize);
    std::string name = std::to_string(gid);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) name = found->gr_name;
    return Account{Account::Kind::Group, name, gid};
}

}  // namespace platform::security
