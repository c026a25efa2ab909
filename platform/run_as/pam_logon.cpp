/*
 * Drives one PAM transaction for the run-as helper and translates PAM results into run-as codes.
 * The constructor starts PAM with a conversation that answers prompts from answers_.
 * authenticate() runs authentication and the account check, then drops the password pointer.
 * openSession() establishes credentials and then opens the session, and the destructor undoes only
 * the steps that succeeded before ending the handle. pamServiceName picks the service that the
 * constructor is given.
 */
#include "platform/run_as/pam_logon.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/run_as_protocol.h"

namespace platform {
namespace {

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

void freeReplies(pam_response* replies, int count) {
    for (int i = 0; i < count; ++i) {
        // Slots for messages that need no reply stay null, because calloc zeroed them.
        if (!replies[i].resp) continue;
        ::explicit_bzero(replies[i].resp, std::strlen(replies[i].resp));
        std::free(replies[i].resp);
    }
    std::free(replies);
}

// Answers the modules' prompts: hidden ones with the password, echoed ones with the user name;
// information and error texts are dropped (there is nobody to show them to).
int answerPrompts(int count, const pam_message** messages, pam_response** responses, void* data) {
    const auto& answers = *static_cast<const PamAnswers*>(data);
    if (count <= 0) return PAM_CONV_ERR;
    auto* replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!replies) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        int style = messages[i]->msg_style;
        if (style == PAM_TEXT_INFO || style == PAM_ERROR_MSG) continue;
        const std::string* answer = style == PAM_PROMPT_ECHO_OFF  ? answers.password
                                    : style == PAM_PROMPT_ECHO_ON ? &answers.user
                                                                  : nullptr;
        // An unknown style, or a hidden prompt after authenticate() has cleared the password
        // pointer, leaves resp null, and that fails the whole conversation.
        if (answer) replies[i].resp = ::strdup(answer->c_str());
        if (!replies[i].resp) {
            freeReplies(replies, count);
            return PAM_CONV_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

}  // namespace

int runAsCodeOf(int pamResult, PamStage stage) {
    switch (pamResult) {
    case PAM_SUCCESS: return 0;
    case PAM_USER_UNKNOWN:
    case PAM_AUTH_ERR:
    case PAM_MAXTRIES:
    case PAM_CRED_INSUFFICIENT: return runAsCode::badUserOrPassword;
    case PAM_ACCT_EXPIRED:
    case PAM_AUTHTOK_EXPIRED:
    case PAM_NEW_AUTHTOK_REQD: return runAsCode::accountExpiredOrLocked;
    case PAM_PERM_DENIED:
        // A permission refusal means an expired or locked account only when it comes from the
        // account check.
        return stage == PamStage::account ? runAsCode::accountExpiredOrLocked : runAsCode::otherLogonFailure;
    default: return runAsCode::otherLogonFailure;
    }
}

std::string pamServiceName() {
    const char* wrapped = std::getenv("PAM_WRAPPER");
    const char* wrapperFolder = std::getenv("PAM_WRAPPER_SERVICE_DIR");
    std::vector<std::string> folders = {"/etc/pam.d", "/usr/lib/pam.d"};
    // Under pam_wrapper the wrapper folder replaces both default folders instead of being added to
    // them.
    if (wrapped && std::string_view(wrapped) == "1" && wrapperFolder) folders = {wrapperFolder};
    for (const auto& folder : folders)
        if (fileExists(folder + "/corvanta")) return "corvanta";
    return "login";
}

PamLogon::PamLogon(const std::string& service, const std::string& user, const std::string& password)
    : answers_{user, &password} {
    conversation_.conv = answerPrompts;
    conversation_.appdata_ptr = &answers_;
    startResult_ = ::pam_start(service.c_str(), user.c_str(), &conversation_, &handle_);
    // startResult_ keeps the first failure, whether from pam_start or from setting the requesting
    // user.
    if (startResult_ == PAM_SUCCESS) startResult_ = ::pam_set_item(handle_, PAM_RUSER, "root");
}

PamLogon::~PamLogon() {
    if (!handle_) return;
    int last = PAM_SUCCESS;
    // The close result is what pam_end receives as the final status; credentials are deleted only
    // after the session is closed.
    if (session_) last = ::pam_close_session(handle_, 0);
    if (credentials_) ::pam_setcred(handle_, PAM_DELETE_CRED);
    ::pam_end(handle_, last);
}

int PamLogon::authenticate() {
    // A failed start is reported as an authentication failure.
    if (startResult_ != PAM_SUCCESS) return runAsCodeOf(startResult_, PamStage::authentication);
    int result = ::pam_authenticate(handle_, 0);
    // Cleared right after authentication, so any later hidden prompt gets no answer.
    answers_.password = nullptr;
    if (result != PAM_SUCCESS) return runAsCodeOf(result, PamStage::authentication);
    // The account check runs only after authentication succeeded.
    return runAsCodeOf(::pam_acct_mgmt(handle_, 0), PamStage::account);
}

int PamLogon::openSession() {
    int result = ::pam_setcred(handle_, PAM_ESTABLISH_CRED);
    credentials_ = result == PAM_SUCCESS;
    // When setting credentials fails, no session is opened and the setcred result is the one
    // reported.
    if (credentials_) result = ::pam_open_session(handle_, 0);
    session_ = result == PAM_SUCCESS;
    return runAsCodeOf(result, PamStage::session);
}

std::string PamLogon::user() const {
    const void* item = nullptr;
    // Falls back to the requested name when PAM has no user item.
    if (::pam_get_item(handle_, PAM_USER, &item) != PAM_SUCCESS || !item) return answers_.user;
    return static_cast<const char*>(item);
}

std::vector<std::string> PamLogon::environment() const {
    std::vector<std::string> entries;
    char** list = ::pam_getenvlist(handle_);
    // Each string and the list are copied and then freed; a null list gives an empty result.
    for (char** entry = list; entry && *entry; ++entry) {
        entries.emplace_back(*entry);
        std::free(*entry);
    }
    std::free(list);
    return entries;
}

}  // namespace platform
