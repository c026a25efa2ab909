/*
 * Provides the account-side steps of the run-as helper: looking up the account, taking on its
 * groups, testing its access to the display in a throwaway child, and starting the program as the
 * account. startAsAccount forks a child that resets signals, starts a new session, drops to the
 * account and calls exec. A close-on-exec pipe tells the parent whether exec failed, because a
 * successful exec closes it with nothing written. exitCodeOf is the shared wait and maps a death
 * by signal to 128 plus the signal number.
 */
#include "platform/run_as/user_process.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>

#include "platform/exec_texts.h"
#include "platform/file_descriptor.h"
#include "platform/run_as_protocol.h"

namespace platform {
namespace {

bool becomeAccount(const UserAccount& account) {
    // The group comes first, because after the user ids leave root, setresgid would be refused.
    return ::setresgid(account.gid, account.gid, account.gid) == 0 &&
           ::setresuid(account.uid, account.uid, account.uid) == 0;
}

// Why a child did not reach the program, sent back over the report pipe.
struct StartReport {
    int code;
};

[[noreturn]] void runProgramChild(const UserAccount& account, char* const* argv, char* const* envp,
                                  const std::string& workingFolder, int reportFd) {
    // Dispositions and the mask survive exec: the program starts with the defaults.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setsid();
    StartReport report{0};
    if (!becomeAccount(account))
        report.code = runAsCode::identityChangeRefused;
    else if (::chdir(workingFolder.c_str()) != 0)
        report.code = runAsCode::otherStartFailure;
    else {
        // Nothing of the helper but the standard streams reaches the program.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execve(argv[0], argv, envp);
        report.code = errno == ENOENT || errno == ENOTDIR ? runAsCode::programNotFound : runAsCode::otherStartFailure;
    }
    [[maybe_unused]] ssize_t ignored = ::write(reportFd, &report, sizeof report);
    ::_exit(127);
}

}  // namespace

std::optional<UserAccount> lookUpAccount(const std::string& name) {
    errno = 0;
    const passwd* entry = ::getpwnam(name.c_str());
    // A missing name and a lookup error both give no account.
    if (!entry) return std::nullopt;
    // A missing home becomes "/" and a missing shell an empty string.
    return UserAccount{entry->pw_name, entry->pw_dir ? entry->pw_dir : "/", entry->pw_shell ? entry->pw_shell : "",
                       entry->pw_uid, entry->pw_gid};
}

bool adoptGroupsOf(const UserAccount& account) {
    std::vector<gid_t> groups(32);
    int count = static_cast<int>(groups.size());
    // When the buffer is too small, getgrouplist fails and sets count to the size it needs, so the
    // loop grows the buffer and retries. A count that did not grow counts as a failure.
    while (::getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size())) return false;
        groups.resize(static_cast<std::size_t>(count));
    }
    return ::setgroups(static_cast<std::size_t>(count), groups.data()) == 0;
}

bool accountReachesDisplay(const UserAccount& account, const std::string& display) {
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::unsetenv("XAUTHORITY");
        if (!becomeAccount(account)) ::_exit(1);
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        ::_exit(xcb_connection_has_error(connection) ? 1 : 0);
    }
    return exitCodeOf(child) == 0;
}

pid_t startAsAccount(const UserAccount& account, const UserProgram& program) {
    std::vector<std::string> argumentTexts{program.program};
    argumentTexts.insert(argumentTexts.end(), program.arguments.begin(), program.arguments.end());
    std::vector<std::string> environmentTexts = program.environment;
    // argv and envp are built before the fork, so the child only passes them to execve.
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);

    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) return runAsCode::otherStartFailure;
    FileDescriptor reading(reportPipe[0]);
    FileDescriptor writing(reportPipe[1]);
    pid_t child = ::fork();
    if (child < 0) return runAsCode::otherStartFailure;
    if (child == 0) runProgramChild(account, argv.data(), envp.data(), program.workingFolder, writing.get());
    // The parent closes its write end, so the read below sees end-of-file once the child's copy
    // closes at exec.
    writing.reset(-1);

    StartReport report{0};
    ssize_t got;
    do got = ::read(reading.get(), &report, sizeof report);
    while (got < 0 && errno == EINTR);
    // A short read means exec succeeded, so the child's id is returned. A full report means the
    // child failed, so it is reaped and its code is returned.
    if (got != static_cast<ssize_t>(sizeof report)) return child;
    exitCodeOf(child);
    return report.code;
}

int exitCodeOf(pid_t child) {
    int status = 0;
    pid_t result;
    do result = ::waitpid(child, &status, 0);
    while (result < 0 && errno == EINTR);
    if (result != child) return runAsCode::otherStartFailure;
    // Example: a program killed by SIGTERM (15) gives 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace platform
