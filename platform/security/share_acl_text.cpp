#include "platform/security/share_acl_text.h"

#include <charconv>
#include <optional>

#include "platform/ascii_text.h"
#include "platform/platform_error.h"
#include "platform/security/accounts.h"
#include "platform/split_text.h"

namespace platform::security {
namespace {

constexpr std::string_view everyoneSid = "S-1-1-0";
constexpr std::string_view authenticatedUsersSid = "S-1-5-11";
constexpr std::string_view unixUserPrefix = "S-1-22-1-";
constexpr std::string_view unixGroupPrefix = "S-1-22-2-";

std::string sidOf(const Account& account) {
    switch (account.kind) {
    case Account::Kind::Everyone: return std::string(everyoneSid);
    case Account::Kind::AuthenticatedUsers: return std::string(authenticatedUsersSid);
    case Account::Kind::User: return std::string(unixUserPrefix) + std::to_string(account.id);
    case Account::Kind::Group: return std::string(unixGroupPrefix) + std::to_string(account.id);
    }
    return {};
}

// net takes the rights in lower case only for "d".
char rightOf(AccessLevel level) {
    switch (level) {
    case AccessLevel::None: return 'd';
    case AccessLevel::Read: return 'r';
    case AccessLevel::Full: return 'f';
    }
    return 'd';
}

std::optional<unsigned> numberAfter(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = text.substr(prefix.size());
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

std::optional<Account> accountOf(std::string_view who) {
    if (who == everyoneSid || equalsIgnoringCase(who, "Everyone") || equalsIgnoringCase(who, "\\Everyone"))
        return everyone();
    if (who == authenticatedUsersSid || equalsIgnoringCase(who, "NT AUTHORITY\\Authenticated Users"))
        return authenticatedUsers();
    if (const auto uid = numberAfter(who, unixUserPrefix)) return userWithId(*uid);
    if (const auto gid = numberAfter(who, unixGroupPrefix)) return groupWithId(*gid);
    if (who.substr(0, 2) == "S-") return std::nullopt;
    const auto backslash = who.find('\\');
    if (backslash != std::string_view::npos) {
        const std::string_view domain = who.substr(0, backslash);
        const std::string name(who.substr(backslash + 1));
        if (equalsIgnoringCase(domain, "Unix User")) {
            const auto account = resolveAccount(name);
            return account && account->kind == Account::Kind::User ? account : std::nullopt;
        }
        if (equalsIgnoringCase(domain, "Unix Group")) {
            const auto account = resolveAccount(name);
            return account && account->kind == Account::Kind::Group ? account : std::nullopt;
        }
    }
    return resolveAccount(who);
}

std::optional<std::uint32_t> maskOf(std::string_view right) {
    if (equalsIgnoringCase(right, "R")) return masks::read;
    if (equalsIgnoringCase(right, "F")) return masks::full;
    if (equalsIgnoringCase(right, "D")) return 0;
    return std::nullopt;
}

}  // namespace

std::string shareAclText(const AccessList& list) {
    if (!list.restricted()) return std::string(everyoneSid) + ":f";
    if (list.entries().empty()) return std::string(everyoneSid) + ":d";
    std::string text;
    for (const AccessEntry& entry : list.entries()) {
        if (!text.empty()) text += ',';
        text += sidOf(entry.account) + ':' + rightOf(entry.level());
    }
    return text;
}

AccessList accessListOfShareAcl(std::string_view text) {
    const std::vector<std::string> parts = splitNonEmpty(text, ',');
    if (parts.empty()) throw PlatformError("the share's access list is empty, which net never writes");
    std::vector<AccessEntry> entries;
    for (const std::string& part : parts) {
        const auto colon = part.rfind(':');
        const std::optional<Account> account = colon == std::string::npos ? std::nullopt : accountOf(part.substr(0, colon));
        const std::optional<std::uint32_t> mask = colon == std::string::npos ? std::nullopt : maskOf(part.substr(colon + 1));
        if (!account || !mask) throw PlatformError("share access entry \"" + part + "\" names no account or right this system can keep");
        entries.push_back({*account, *mask, inheritToFilesAndFolders});
    }
    if (entries.size() == 1 && entries.front().account == everyone() && entries.front().mask == 0)
        return AccessList::denyingEverybody();
    return AccessList::of(std::move(entries));
}

}  // namespace platform::security
