#include "platform/security/service_security.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/systemd_units.h"
#include "platform/windows_path.h"

namespace platform::security {
namespace {

constexpr std::string_view rulesFolder = "C:\\etc\\polkit-1\\rules.d";
// The line that keeps the whole list, so that read-only entries read back as they were written.
constexpr std::string_view listLinePrefix = "// corvanta-access-list: ";

// The unit's name in the rules file's name: a backslash (systemd's escapes) would be a path
// separator, so it is written as "%5C", which no unit name holds.
std::string rulesFileOf(const std::string& unit) {
    std::string name;
    for (const char c : unit) name += c == '\\' ? std::string("%5C") : std::string(1, c);
    return std::string(rulesFolder) + "\\60-corvanta-" + name + ".rules";
}

std::string unicodeEscape(unsigned code) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    return escaped;
}

// A JavaScript string literal holding the text: quotes, backslashes, control characters and the
// line and paragraph separators (U+2028, U+2029) escaped, so that no name ends the literal or the line.
std::string javaScriptString(std::string_view text) {
    std::string literal = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            literal += unicodeEscape(c);
        } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
            literal += unicodeEscape(text[i + 2] == '\xA8' ? 0x2028 : 0x2029);
            i += 2;
        } else {
            literal += static_cast<char>(c);
        }
    }
    return literal + "\"";
}

// The test on `subject` for one account with full access; nothing for the accounts the rule
// cannot name.
std::optional<std::string> subjectTest(const Account& account) {
    switch (account.kind) {
    case Account::Kind::Everyone: return "true";
    case Account::Kind::AuthenticatedUsers: return "subject.isInGroup(\"" + std::string(authenticatedUsersGroup) + "\")";
    case Account::Kind::User:
        if (account.name.empty()) return std::nullopt;
        return "subject.user == " + javaScriptString(account.name);
    case Account::Kind::Group:
        if (account.name.empty()) return std::nullopt;
        return "subject.isInGroup(" + javaScriptString(account.name) + ")";
    }
    return std::nullopt;
}

bool holdsLineBreak(std::string_view text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return text.find("\xE2\x80\xA8") != std::string_view::npos || text.find("\xE2\x80\xA9") != std::string_view::npos;
}

std::string rulesText(const std::string& unit, const AccessList& list) {
    std::string text = "// Who may start, stop and restart " + javaScriptString(unit) +
                       ", written by the Corvanta setup runtime.\n" + std::string(listLinePrefix) + list.toText() + "\n";
    std::vector<std::string> tests;
    if (!list.restricted()) tests.push_back("true");
    for (const auto& entry : list.entries())
        if (entry.level() == AccessLevel::Full)
            if (auto test = subjectTest(entry.account)) tests.push_back(*test);
    if (tests.empty()) return text;  // read access needs no rule: any user may ask for a unit's status

    std::string anyOf;
    for (const auto& test : tests) anyOf += (anyOf.empty() ? "" : " ||\n        ") + test;
    text += "polkit.addRule(function(action, subject) {\n"
            "    if (action.id != \"org.freedesktop.systemd1.manage-units\" || action.lookup(\"unit\") != " +
            javaScriptString(unit) +
            ")\n        return;\n"
            "    var verb = action.lookup(\"verb\");\n"
            "    if (verb != \"start\" && verb != \"stop\" && verb != \"restart\")\n        return;\n"
            "    if (" + anyOf + ")\n        return polkit.Result.YES;\n"
            "});\n";
    return text;
}

class ServiceSecurity : public SecuredObject {
public:
    explicit ServiceSecurity(std::string unit) : unit_(std::move(unit)), rulesFile_(rulesFileOf(unit_)) {}

    // No rules file: nobody but root manages the unit, as systemd has it by default.
    AccessList accessList() override {
        if (!fileExists(rulesFile_)) return AccessList::denyingEverybody();
        const std::string text = readFile(rulesFile_);
        std::size_t lineNumber = 1;
        for (std::size_t start = 0; start < text.size(); ++lineNumber) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line = std::string_view(text).substr(start, end - start);
            if (line.starts_with(listLinePrefix)) {
                if (auto list = AccessList::fromText(line.substr(listLinePrefix.size()))) return *list;
                throw PlatformError("Cannot read the access list of service " + unit_ + ": line " +
                                    std::to_string(lineNumber) + " of \"" + rulesFile_ + "\" is not an access list");
            }
            start = end + 1;
        }
        throw PlatformError("Cannot read the access list of service " + unit_ + ": \"" + rulesFile_ +
                            "\" has no access-list line");
    }

    // An empty list removes the rules file; any other list writes it (mode 0644, polkitd reads it
    // as its own user).
    void setAccessList(const AccessList& list) override {
        if (list.restricted() && list.entries().empty()) {
            if (fileExists(rulesFile_) && !deleteFile(rulesFile_))
                throw PlatformError("Cannot remove the rules of service " + unit_ + ": \"" + rulesFile_ +
                                    "\": " + std::strerror(errno));
            return;
        }
        // The list line must read back as this list and stay one line.
        const std::string listText = list.toText();
        if (holdsLineBreak(listText) || AccessList::fromText(listText) != list)
            throw PlatformError("Cannot write the rules of service " + unit_ +
                                ": an account name holds a character the rules file cannot keep");
        if (!createFolderWithParents(rulesFolder))
            throw PlatformError("Cannot create the polkit rules folder \"" + std::string(rulesFolder) + "\": " +
                                std::strerror(errno));
        replaceFileContent(rulesFile_, rulesText(unit_, list));
        const std::string native = nativePathOrThrow(rulesFile_);
        if (::chmod(native.c_str(), 0644) != 0)
            throw PlatformError("Cannot make \"" + rulesFile_ + "\" readable: " + std::strerror(errno));
    }

private:
    std::string unit_;
    std::string rulesFile_;
};

}  // namespace

std::unique_ptr<SecuredObject> openServiceSecurity(std::string_view serviceName) {
    if (serviceName.empty()) return nullptr;
    auto unit = platform::systemdUnitName(serviceName);
    if (!unit) return nullptr;
    return std::make_unique<ServiceSecurity>(std::move(*unit));
}

}  // namespace platform::security
