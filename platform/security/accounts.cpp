#include "platform/security/accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "platform/ascii_text.h"

namespace platform::security {
namespace {

// Room for the longest passwd or group line NSS hands back.
constexpr std::size_t lookupBufferSize = 1 << 16;

bool holdsForbiddenCharacter(std::string_view name) {
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ':' || c == ';' || c == ',' || c == '"' || c == '\'') return true;
    return false;
}

std::string hostName() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) return {};
    return name.data();
}

// "NAME" of "DOMAIN\NAME" when the domain is this computer or a built-in one; the whole text otherwise.
std::string_view withoutLocalDomain(std::string_view name) {
    const auto backslash = name.find('\\');
    if (backslash == std::string_view::npos) return name;
    const std::string_view domain = name.substr(0, backslash);
    if (domain == "." || equalsIgnoringCase(domain, "BUILTIN") || equalsIgnoringCase(domain, "NT AUTHORITY") ||
        equalsIgnoringCase(domain, hostName()))
        return name.substr(backslash + 1);
    return name;
}

}  // namespace

std::optional<Account> userNamed(const std::string& name) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(lookupBufferSize);
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return Account{Account::Kind::User, found->pw_name, static_cast<unsigned>(found->pw_uid)};
}

std::optional<Account> groupNamed(const std::string& name) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(lookupBufferSize);
    if (::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return Account{Account::Kind::Group, found->gr_name, static_cast<unsigned>(found->gr_gid)};
}

bool Account::operator==(const Account& other) const {
    if (kind != other.kind) return false;
    return kind == Kind::Everyone || kind == Kind::AuthenticatedUsers || id == other.id;
}

std::string Account::displayName() const {
    switch (kind) {
    case Kind::Everyone: return "Everyone";
    case Kind::AuthenticatedUsers: return "Authenticated Users";
    case Kind::User: return name;
    case Kind::Group: return "group " + name;
    }
    return name;
}

Account everyone() { return Account{Account::Kind::Everyone, "", 0}; }

Account authenticatedUsers() { return Account{Account::Kind::AuthenticatedUsers, "", 0}; }

Account currentUser() { return userWithId(static_cast<unsigned>(::getuid())); }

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

std::optional<Account> resolveAccount(std::string_view text) {
    if (text.empty() || holdsForbiddenCharacter(text)) return std::nullopt;
    const std::string_view name = withoutLocalDomain(text);
    if (equalsIgnoringCase(name, "Everyone") || equalsIgnoringCase(name, "Users") || name == "S-1-1-0" ||
        name == "S-1-5-32-545")
        return everyone();
    if (equalsIgnoringCase(name, "Authenticated Users") || name == "S-1-5-11") return authenticatedUsers();
    if (equalsIgnoringCase(name, "Administrators") || name == "S-1-5-32-544") return groupNamed("root");
    if (name.empty()) return std::nullopt;
    if (auto user = userNamed(std::string(name))) return user;
    return groupNamed(std::string(name));
}

}  // namespace platform::security
