/*
 * Implements the run-as helper process. It reads one encoded request from descriptor 3, logs the
 * user on through PAM, grants the account access to the X display, starts the program as that
 * account and reports back over the same descriptor. Replies are text lines: "code N" for a
 * failure, "started" once the program runs, and "exit N" when it ends. The password is wiped from
 * each buffer once it is no longer needed. The steps run in a fixed order: authentication, account
 * lookup, groups, credentials and session, display, then the program.
 */
#include "platform/run_as/run_as_helper.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/run_as/display_grant.h"
#include "platform/run_as/pam_logon.h"
#include "platform/run_as/user_process.h"
#include "platform/run_as_client.h"
#include "platform/system_info.h"

namespace platform {
namespace {

constexpr int channel = 3;
constexpr const char* programPath = "/usr/local/bin:/usr/bin:/bin";

// Reads the whole request. A buffer that grows is wiped before it is freed, since the request
// holds the password.
std::string readRequestBytes() {
    std::string bytes;
    bytes.reserve(4096);
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(channel, chunk, sizeof chunk);
        // An interrupted read is retried; end-of-file or any other error ends the request.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Growing by hand, rather than letting append reallocate, lets the old buffer be wiped;
        // capacity doubles the needed size, for example 8192 needed gives 16384.
        if (bytes.size() + static_cast<std::size_t>(got) > bytes.capacity()) {
            std::string larger;
            larger.reserve(2 * (bytes.size() + static_cast<std::size_t>(got)));
            larger.append(bytes);
            wipeText(bytes);
            bytes.swap(larger);
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::explicit_bzero(chunk, sizeof chunk);
    return bytes;
}

// The setup may be gone (it does not wait): a closed channel is no error.
void reply(const std::string& line) {
    std::string text = line + "\n";
    // MSG_NOSIGNAL turns a closed channel into an ignored error instead of a SIGPIPE.
    [[maybe_unused]] ssize_t ignored = ::send(channel, text.data(), text.size(), MSG_NOSIGNAL);
}

int replyCode(int code) {
    reply("code " + std::to_string(code));
    // Every failure reply also gives the helper's exit status 1.
    return 1;
}

// The domain names the account only when it is not this computer: then "user@domain", the form
// directory services (SSSD, winbind) accept.
std::string logonName(const RunAsRequest& request) {
    std::string domain = request.domain;
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Example: domain "HOST" on a computer named "host" gives the plain user name, while domain
    // "CORP" gives "ann@CORP".
    if (domain.empty() || domain == "." || lower(domain) == lower(computerName())) return request.user;
    return request.user + "@" + domain;
}

std::vector<std::string> programEnvironment(const UserAccount& account, const std::vector<std::string>& loginEntries,
                                            const std::string& display, const RunAsRequest& request) {
    std::vector<std::string> entries{"HOME=" + account.home, "SHELL=" + account.shell, "USER=" + account.name,
                                     "LOGNAME=" + account.name, std::string("PATH=") + programPath};
    if (!display.empty()) entries.push_back("DISPLAY=" + display);
    // A later entry replaces any earlier one with the same name, so the request's entries win over
    // PAM's, and PAM's win over the base set. An entry without '=' uses its whole text as the
    // name.
    auto put = [&](const std::string& entry) {
        auto name = entry.substr(0, entry.find('='));
        std::erase_if(entries, [&](const std::string& old) { return old.substr(0, old.find('=')) == name; });
        entries.push_back(entry);
    };
    for (const auto& entry : loginEntries) put(entry);
    for (const auto& entry : request.environment) put(entry);
    return entries;
}

int runRequest(RunAsRequest& request) {
    // Without root, neither PAM nor the identity change can work, so the helper stops before
    // trying either.
    if (::geteuid() != 0) return replyCode(runAsCode::notRoot);
    PamLogon logon(pamServiceName(), logonName(request), request.password);
    int code = logon.authenticate();
    // The password is wiped at once, because PamLogon reads it only during authenticate().
    wipeText(request.password);
    if (code != 0) return replyCode(code);
    auto account = lookUpAccount(logon.user());
    // The account is looked up under the name PAM settled on, which may differ from the one
    // requested.
    if (!account) return replyCode(runAsCode::badUserOrPassword);
    // Groups before the credentials, as su and runuser order them: modules may add groups.
    if (!adoptGroupsOf(*account)) return replyCode(runAsCode::otherLogonFailure);
    if ((code = logon.openSession()) != 0) return replyCode(code);

    const char* displayVariable = std::getenv("DISPLAY");
    // Kept in an optional so that the grant can be taken back before the final reply; an unset
    // DISPLAY gives an empty name, so nothing is granted.
    std::optional<DisplayGrant> grant(std::in_place, displayVariable ? displayVariable : "", account->name);
    // When the display cannot be reached, the program starts without DISPLAY.
    std::string display = grant->displayReachable() ? displayVariable : "";
    // Checks that the account itself can connect now that the grant is in place.
    if (!display.empty() && !accountReachesDisplay(*account, display))
        return replyCode(runAsCode::displayNotReachable);

    UserProgram program{request.program, request.arguments,
                        request.workingFolder.empty() ? account->home : request.workingFolder,
                        programEnvironment(*account, logon.environment(), display, request)};
    pid_t child = startAsAccount(*account, program);
    // A negative result is passed on as the failure code.
    if (child < 0) return replyCode(child);
    reply("started");
    // Waits for the program while `logon` keeps the PAM session open; the session closes when the
    // function returns.
    const int exitCode = exitCodeOf(child);
    // The display is taken back before the setup learns of the end and goes on.
    grant.reset();
    reply("exit " + std::to_string(exitCode));
    return 0;
}

}  // namespace

std::optional<int> runAsHelperIfRequested(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) != runAsHelperMarker) return std::nullopt;
    std::string bytes = readRequestBytes();
    auto request = decodeRunAsRequest(bytes);
    // The raw bytes are wiped once decoded, since they hold the password.
    wipeText(bytes);
    if (!request) return replyCode(runAsCode::otherStartFailure);
    return runRequest(*request);
}

}  // namespace platform
