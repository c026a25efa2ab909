#include "platform/security/samba_shares.h"

#include <optional>
#include <sstream>
#include <string>

#include "platform/ascii_text.h"
#include "platform/platform_error.h"
#include "platform/security/samba_net.h"
#include "platform/security/share_acl_text.h"
#include "platform/windows_path.h"

namespace platform::security {
namespace {

// A user share as `net usershare info` shows it.
struct UserShare {
    std::string path;
    std::string comment;
    std::string acl;
    bool guestsAllowed = false;
};

// Samba refuses these in share names; "*" and "?" would also make `info` match other shares.
bool validShareName(std::string_view name) {
    if (name.empty()) return false;
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::string_view("%<>*?|/\\+=;:\",").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

// A remark is one line of the share's file.
bool validRemark(std::string_view remark) {
    for (const unsigned char c : remark)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The share of that name from `net usershare info` (names compare without letter case, as Samba's).
std::optional<UserShare> shareInfo(const SambaNet& net, std::string_view name) {
    const ProgramResult result = net.usershare({"info", "--", std::string(name)});
    if (result.exit.exitCode != 0) return std::nullopt;
    std::istringstream lines(result.standardOutput);
    std::optional<UserShare> share;
    bool inShare = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inShare = equalsIgnoringCase(std::string_view(line).substr(1, line.size() - 2), name);
            if (inShare) share.emplace();
            continue;
        }
        const auto equals = line.find('=');
        if (!inShare || equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "path") share->path = value;
        else if (key == "comment") share->comment = value;
        else if (key == "usershare_acl") share->acl = value;
        else if (key == "guest_ok") share->guestsAllowed = equalsIgnoringCase(value, "y");
    }
    return share;
}

bool addShare(const SambaNet& net, std::string_view name, const UserShare& share, std::string& error) {
    std::vector<std::string> arguments{"add", "--", std::string(name), share.path, share.comment};
    if (!share.acl.empty()) {
        arguments.push_back(share.acl);
        arguments.push_back(share.guestsAllowed ? "guest_ok=y" : "guest_ok=n");
    }
    const ProgramResult result = net.usershare(arguments);
    error = result.standardError;
    return result.exit.exitCode == 0;
}

class ShareSecurity : public SecuredObject {
public:
    ShareSecurity(SambaNet net, std::string name) : net_(std::move(net)), name_(std::move(name)) {}

    AccessList accessList() override { return accessListOfShareAcl(current().acl); }

    // The share is added again with the same path, remark and guest setting and the new list.
    void setAccessList(const AccessList& list) override {
        UserShare share = current();
        share.acl = shareAclText(list);
        std::string error;
        if (!addShare(net_, name_, share, error))
            throw PlatformError("cannot set the access list of share " + name_ + ": " + error);
    }

private:
    UserShare current() const {
        auto share = shareInfo(net_, name_);
        if (!share) throw PlatformError("share " + name_ + " no longer exists");
        return *share;
    }

    SambaNet net_;
    std::string name_;
};

}  // namespace

bool createShare(std::string_view windowsFolder, std::string_view name, std::string_view remark) {
    const auto net = locateSambaNet();
    const auto folder = toNativePath(windowsFolder);
    if (!net || !folder || !validShareName(name) || !validRemark(remark)) return false;
    if (shareInfo(*net, name)) return false;
    std::string error;
    return addShare(*net, name, UserShare{*folder, std::string(remark), "", false}, error);
}

bool deleteShare(std::string_view name) {
    const auto net = locateSambaNet();
    if (!net || !validShareName(name) || !shareInfo(*net, name)) return false;
    return net->usershare({"delete", "--", std::string(name)}).exit.exitCode == 0;
}

std::unique_ptr<SecuredObject> openShareSecurity(std::string_view name) {
    auto net = locateSambaNet();
    if (!net || !validShareName(name) || !shareInfo(*net, name)) return nullptr;
    return std::make_unique<ShareSecurity>(std::move(*net), std::string(name));
}

}  // namespace platform::security
