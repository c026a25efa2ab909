#pragma once
#include <security/pam_appl.h>

#include <string>
#include <vector>

// A login through PAM for the run-as helper: authentication, the account check, credentials and a
// session that stays open for as long as the object lives.
namespace platform {

enum class PamStage { authentication, account, session };

// The run-as code of a PAM result: 0 for success, else badUserOrPassword, accountExpiredOrLocked
// or otherLogonFailure.
int runAsCodeOf(int pamResult, PamStage stage);

// The service whose stack is used: "corvanta" when its file exists in the PAM configuration
// folder, else "login". The folder is PAM_WRAPPER_SERVICE_DIR under pam_wrapper (PAM_WRAPPER=1),
// else /etc/pam.d, then /usr/lib/pam.d.
std::string pamServiceName();

// What the conversation answers the modules' prompts with.
struct PamAnswers {
    std::string user;
    const std::string* password = nullptr;  // set during authentication only
};

class PamLogon {
public:
    // Starts the conversation for `user`; the password answers the hidden prompts. It is read
    // during authenticate() only and is not kept.
    PamLogon(const std::string& service, const std::string& user, const std::string& password);
    ~PamLogon();  // closes the session and deletes the credentials when they were made
    PamLogon(const PamLogon&) = delete;
    PamLogon& operator=(const PamLogon&) = delete;

    // Each returns 0 or the run-as code of its failure.
    int authenticate();
    int openSession();  // credentials, then the session

    std::string user() const;                    // the name PAM settled on
    std::vector<std::string> environment() const;  // NAME=VALUE the modules set

private:
    PamAnswers answers_;
    pam_conv conversation_{};
    pam_handle_t* handle_ = nullptr;
    int startResult_ = PAM_SUCCESS;
    bool credentials_ = false;
    bool session_ = false;
};

}  // namespace platform
