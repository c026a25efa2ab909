#include "platform/security/access_list.h"

#include <algorithm>
#include <charconv>


namespace platform::security {
namespace {

// Rights that change an object: writing or appending data (setting values, creating subkeys),
// deleting, changing the list or the owner, generic write and generic all.
constexpr std::uint32_t changingRights = 0x2 | 0x4 | 0x10000 | 0x40000 | 0x80000 | 0x10000000 | 0x40000000;

std::string_view kindName(Account::Kind kind) {
    switch (kind) {
    case Account::Kind::Everyone: return "everyone";
    case Account::Kind::AuthenticatedUsers: return "authenticated";
    case Account::Kind::User: return "user";
    case Account::Kind::Group: return "group";
    }
    return "";
}

std::optional<Account::Kind> kindOfName(std::string_view name) {
    for (auto kind : {Account::Kind::Everyone, Account::Kind::AuthenticatedUsers, Account::Kind::User,
                      Account::Kind::Group})
        if (kindName(kind) == name) return kind;
    return std::nullopt;
}

// Every part between separators, empty ones too.
std::vector<std::string_view> fieldsOf(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

template <typename Number>
std::optional<Number> numberOf(std::string_view text, int base) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<AccessEntry> entryOfText(std::string_view text) {
    const auto fields = fieldsOf(text, ':');
    if (fields.size() != 5) return std::nullopt;
    const auto kind = kindOfName(fields[0]);
    const auto id = numberOf<unsigned>(fields[2], 10);
    const auto mask = numberOf<std::uint32_t>(fields[3], 16);
    const auto inheritance = numberOf<std::uint32_t>(fields[4], 10);
    if (!kind || !id || !mask || !inheritance) return std::nullopt;
    return AccessEntry{Account{*kind, std::string(fields[1]), *id}, *mask, *inheritance};
}

std::string_view levelName(AccessLevel level) {
    switch (level) {
    case AccessLevel::None: return "no access";
    case AccessLevel::Read: return "read";
    case AccessLevel::Full: return "full";
    }
    return "";
}

}  // namespace

AccessLevel accessLevelOf(std::uint32_t mask) {
    if (mask == 0) return AccessLevel::None;
    return (mask & changingRights) != 0 ? AccessLevel::Full : AccessLevel::Read;
}

AccessList AccessList::unrestricted() { return AccessList{}; }

AccessList AccessList::denyingEverybody() { return of({}); }

AccessList AccessList::of(std::vector<AccessEntry> entries) {
    AccessList list;
    list.restricted_ = true;
    list.entries_ = std::move(entries);
    return list;
}

void AccessList::removeEntriesOf(const Account& account) {
    std::erase_if(entries_, [&](const AccessEntry& entry) { return entry.account == account; });
}

void AccessList::addAllowingEntry(AccessEntry entry) {
    restricted_ = true;
    entries_.push_back(std::move(entry));
}

void AccessList::clear() {
    restricted_ = true;
    entries_.clear();
}

void AccessList::remove() {
    restricted_ = false;
    entries_.clear();
}

AccessLevel AccessList::levelOf(const Account& account) const {
    AccessLevel level = AccessLevel::None;
    for (const AccessEntry& entry : entries_)
        if (entry.account == account) level = std::max(level, entry.level());
    return level;
}

std::string AccessList::toText() const {
    if (!restricted_) return "*";
    std::string text;
    for (const AccessEntry& entry : entries_) {
        if (!text.empty()) text += ';';
        char mask[9];
        const auto end = std::to_chars(mask, mask + sizeof mask, entry.mask, 16).ptr;
        text += std::string(kindName(entry.account.kind)) + ':' + entry.account.name + ':' +
                std::to_string(entry.account.id) + ':' + std::string(mask, end) + ':' +
                std::to_string(entry.inheritance);
    }
    return text;
}

std::optional<AccessList> AccessList::fromText(std::string_view text) {
    if (text == "*") return unrestricted();
    std::vector<AccessEntry> entries;
    if (!text.empty()) {
        for (std::string_view part : fieldsOf(text, ';')) {
            auto entry = entryOfText(part);
            if (!entry) return std::nullopt;
            entries.push_back(std::move(*entry));
        }
    }
    return of(std::move(entries));
}

std::vector<std::string> AccessList::describe() const {
    if (!restricted_) return {"no list (unrestricted)"};
    if (entries_.empty()) return {"empty list (nobody has access)"};
    std::vector<std::string> lines;
    for (const AccessEntry& entry : entries_)
        lines.push_back(entry.account.displayName() + ": " + std::string(levelName(entry.level())) +
                        (entry.inherited() ? " (inherited)" : ""));
    return lines;
}

}  // namespace platform::security
