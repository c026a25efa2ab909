#include "platform/security/printer_security.h"

#include <cups/cups.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/platform_error.h"
#include "platform/windows_path.h"

namespace platform::security {
namespace {

constexpr const char* allowedAttribute = "requesting-user-name-allowed";
// An allowed list naming only a user no system can have (user names never hold ":") lets nobody
// print. ("deny:all" would not do: CUPS takes "all" literally in a denied list and keeps out only a
// user called "all".)
constexpr const char* noUser = "no:one";
// The id of a user or group the list names but this system does not know.
constexpr unsigned unknownId = static_cast<unsigned>(-1);

struct IppDeleter {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// The characters a CUPS queue name never holds.
bool isPrinterName(std::string_view name) {
    if (name.empty() || name.size() > 127) return false;
    for (const unsigned char c : name)
        if (c <= ' ' || c == 0x7F || std::string_view("/\\?'\"#").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

std::string printerUri(std::string_view name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     std::string(name).c_str());
    return uri;
}

// The request's answer; nothing when CUPS did not answer or answered with an error.
IppMessage send(ipp_t* request, const char* resource) {
    IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, resource));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return nullptr;
    return response;
}

IppMessage printerAttributes(const std::string& uri) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, allowedAttribute);
    return send(request, "/");
}

std::vector<std::string> valuesOf(ipp_t* response, const char* attributeName) {
    std::vector<std::string> values;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, attributeName, IPP_TAG_ZERO))
        for (int i = 0; i < ippGetCount(attribute); ++i)
            if (const char* value = ippGetString(attribute, i, nullptr)) values.emplace_back(value);
    return values;
}

// A name of the allowed list: "@group" or a user; the group "users" is every user who logs in.
Account accountOfAllowedName(const std::string& name) {
    if (name == "@" + std::string(authenticatedUsersGroup)) return authenticatedUsers();
    if (name.starts_with('@')) {
        const std::string group = name.substr(1);
        return groupNamed(group).value_or(Account{Account::Kind::Group, group, unknownId});
    }
    return userNamed(name).value_or(Account{Account::Kind::User, name, unknownId});
}

// The allowed names the list stands for: "all" when it lets everybody print, a name no user can
// have when nobody. Read and full access both mean "may print".
std::vector<std::string> allowedNamesOf(const AccessList& list) {
    if (!list.restricted()) return {"all"};
    std::vector<std::string> names;
    for (const auto& entry : list.entries()) {
        if (entry.level() == AccessLevel::None) continue;
        std::string name;
        switch (entry.account.kind) {
        case Account::Kind::Everyone: return {"all"};
        case Account::Kind::AuthenticatedUsers: name = "@" + std::string(authenticatedUsersGroup); break;
        case Account::Kind::User: name = entry.account.name; break;
        case Account::Kind::Group: name = "@" + entry.account.name; break;
        }
        if (name.empty() || name == "@" || std::find(names.begin(), names.end(), name) != names.end()) continue;
        names.push_back(name);
    }
    if (names.empty()) names.push_back(noUser);
    return names;
}

class PrinterSecurity : public SecuredObject {
public:
    PrinterSecurity(std::string name, std::string uri) : name_(std::move(name)), uri_(std::move(uri)) {}

    // A queue everybody may print to reads as Everyone's entry, as a new printer's list has it, so
    // that allowing one more account keeps everybody else in. A denied list (an administrator's
    // "deny:") lets everybody else print; an access list, which only allows, cannot say it more
    // closely than that.
    AccessList accessList() override {
        const IppMessage response = printerAttributes(uri_);
        if (!response) fail("read");
        const auto allowed = valuesOf(response.get(), allowedAttribute);
        if (allowed.empty() || (allowed.size() == 1 && allowed.front() == "all"))
            return AccessList::of({AccessEntry{everyone(), masks::printerRead, 0}});
        if (allowed.size() == 1 && allowed.front() == noUser) return AccessList::denyingEverybody();
        std::vector<AccessEntry> entries;
        for (const auto& name : allowed) entries.push_back(AccessEntry{accountOfAllowedName(name), masks::printerRead, 0});
        return AccessList::of(std::move(entries));
    }

    void setAccessList(const AccessList& list) override {
        const auto names = allowedNamesOf(list);
        std::vector<const char*> values;
        for (const auto& name : names) values.push_back(name.c_str());
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_NAME, allowedAttribute, static_cast<int>(values.size()), nullptr,
                      values.data());
        if (!send(request, "/admin/")) fail("change");
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw PlatformError("Cannot " + what + " the allowed users of printer " + name_ + ": " + cupsLastErrorString());
    }

    std::string name_;
    std::string uri_;
};

}  // namespace

std::unique_ptr<SecuredObject> openPrinterSecurity(std::string_view printerName) {
    if (!isPrinterName(printerName)) return nullptr;
    // A sandbox reaches no printers but those of a CUPS it names.
    if (sandboxRoot() && !environmentVariable("CUPS_SERVER")) return nullptr;
    std::string uri = printerUri(printerName);
    if (!printerAttributes(uri)) return nullptr;
    return std::make_unique<PrinterSecurity>(std::string(printerName), std::move(uri));
}

}  // namespace platform::security
