#include "platform/program_start.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/file_descriptor.h"

extern char** environ;

namespace platform {
namespace {

std::mutex keptVariablesMutex;
std::map<std::string, std::optional<std::string>> keptVariables;

// Children destroyed before they were waited for; reaped without blocking on every start and wait.
std::mutex unwaitedMutex;
std::vector<int> unwaitedChildren;

void reapUnwaitedChildren() {
    std::lock_guard lock(unwaitedMutex);
    std::erase_if(unwaitedChildren, [](int processId) { return ::waitpid(processId, nullptr, WNOHANG) != 0; });
}

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Puts `entries` over `environment`, replacing the entries of the same names.
void putOver(std::vector<std::string>& environment, const std::vector<std::string>& entries) {
    for (const auto& entry : entries) {
        std::erase_if(environment, [&](const std::string& existing) { return nameOf(existing) == nameOf(entry); });
        environment.push_back(entry);
    }
}

std::vector<std::string> programEnvironment(const ProgramStart& request) {
    std::vector<std::string> result;
    if (request.environment) {
        result = *request.environment;
    } else {
        for (char** entry = environ; entry && *entry; ++entry) result.emplace_back(*entry);
        std::lock_guard lock(keptVariablesMutex);
        for (const auto& [name, valueForPrograms] : keptVariables) {
            std::erase_if(result, [&](const std::string& existing) { return nameOf(existing) == name; });
            if (valueForPrograms) result.push_back(name + "=" + *valueForPrograms);
        }
    }
    putOver(result, request.addedEnvironment);
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Everything the child needs, prepared before the fork: the child itself only makes
// async-signal-safe calls.
struct ExecPlan {
    const char* path;
    char* const* argv;
    char* const* envp;
    const char* workingFolder;  // nullptr: stay
    bool nullStreams;
    int passedDescriptor;
    int reportDescriptor;
};

void reportError(int reportDescriptor, int error) {
    [[maybe_unused]] ssize_t ignored = ::write(reportDescriptor, &error, sizeof error);
}

// Runs in the forked child. An ignored signal or a blocked mask would survive the exec, so every
// disposition goes back to its default first.
[[noreturn]] void execProgram(const ExecPlan& plan) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) ::sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // The report pipe and the passed descriptor move above 3 first, so that neither the standard
    // streams nor descriptor 3 overwrite them.
    int report = ::fcntl(plan.reportDescriptor, F_DUPFD_CLOEXEC, 4);
    if (report < 0) {
        reportError(plan.reportDescriptor, errno);
        ::_exit(127);
    }
    int failure = 0;
    int passed = -1;
    if (plan.passedDescriptor >= 0 && (passed = ::fcntl(plan.passedDescriptor, F_DUPFD_CLOEXEC, 4)) < 0) failure = errno;
    if (!failure && plan.nullStreams) {
        int nullDevice = ::open("/dev/null", O_RDWR);
        if (nullDevice < 0) failure = errno;
        for (int stream = 0; stream < 3 && !failure; ++stream)
            if (nullDevice != stream && ::dup2(nullDevice, stream) < 0) failure = errno;
    }
    if (!failure && passed >= 0 && ::dup2(passed, 3) < 0) failure = errno;
    if (!failure && plan.workingFolder && ::chdir(plan.workingFolder) != 0) failure = errno;
    if (!failure) {
        unsigned firstClosed = passed >= 0 ? 4 : 3;
        if (static_cast<unsigned>(report) > firstClosed) ::close_range(firstClosed, static_cast<unsigned>(report) - 1, 0);
        ::close_range(static_cast<unsigned>(report) + 1, ~0U, 0);
        ::execve(plan.path, plan.argv, plan.envp);
        failure = errno;
    }
    reportError(report, failure);
    ::_exit(127);
}

// The first child of a detached start: a session of its own, the program forked from it, and the
// program's process id (or the fork's negated errno) written to `processIdDescriptor` before this
// child ends. The program's exec report goes through the report pipe as for any start.
[[noreturn]] void startDetached(const ExecPlan& plan, int processIdDescriptor) {
    ::setsid();
    pid_t program = ::fork();
    if (program == 0) execProgram(plan);
    reportError(processIdDescriptor, program < 0 ? -errno : program);
    ::_exit(0);
}

// Reads one int from the report pipe; false at its end (the writers exec'd or ended).
bool readReport(int fd, int& value) {
    ssize_t got;
    do got = ::read(fd, &value, sizeof value);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof value);
}

void waitForChild(pid_t processId) {
    while (::waitpid(processId, nullptr, 0) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void throwStartError(const std::string& program, const char* step, int error) {
    throw ProgramStartError("Cannot start program \"" + program + "\": " + step + std::strerror(error), error);
}

}  // namespace

StartedProgram StartedProgram::start(const ProgramStart& request) {
    reapUnwaitedChildren();
    std::vector<std::string> argumentTexts{request.program};
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> environmentTexts = programEnvironment(request);
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);

    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) throwStartError(request.program, "cannot create a pipe: ", errno);
    FileDescriptor reportReader(reportPipe[0]);
    FileDescriptor reportWriter(reportPipe[1]);
    int processIdPipe[2] = {-1, -1};
    if (request.detached && ::pipe2(processIdPipe, O_CLOEXEC) != 0)
        throwStartError(request.program, "cannot create a pipe: ", errno);
    FileDescriptor processIdReader(processIdPipe[0]);
    FileDescriptor processIdWriter(processIdPipe[1]);
    const ExecPlan plan{request.program.c_str(),
                        argv.data(),
                        envp.data(),
                        request.workingFolder.empty() ? nullptr : request.workingFolder.c_str(),
                        request.streams == StandardStreams::null,
                        request.passedDescriptor,
                        reportWriter.get()};

    pid_t child = ::fork();
    if (child < 0) throwStartError(request.program, "fork failed: ", errno);
    if (child == 0) {
        if (request.detached) startDetached(plan, processIdWriter.get());
        execProgram(plan);
    }
    reportWriter.close();

    int processId = child;
    if (request.detached) {
        // The first child ends at once; the program it started belongs to init (or a subreaper).
        processIdWriter.close();
        waitForChild(child);
        int reported = 0;
        if (!readReport(processIdReader.get(), reported)) throwStartError(request.program, "fork failed: ", ECHILD);
        if (reported < 0) throwStartError(request.program, "fork failed: ", -reported);
        processId = reported;
    }
    int startError = 0;
    if (readReport(reportReader.get(), startError)) {
        if (!request.detached) waitForChild(child);
        throwStartError(request.program, "", startError);
    }
    return StartedProgram(processId, request.detached);
}

StartedProgram::StartedProgram(StartedProgram&& other) noexcept
    : processId_(std::exchange(other.processId_, -1)), detached_(other.detached_), exitCode_(other.exitCode_) {}

StartedProgram::~StartedProgram() {
    if (processId_ <= 0 || detached_ || exitCode_) return;
    if (::waitpid(processId_, nullptr, WNOHANG) != 0) return;
    std::lock_guard lock(unwaitedMutex);
    unwaitedChildren.push_back(processId_);
}

bool StartedProgram::waitFor(std::optional<std::chrono::milliseconds> timeout) {
    using Clock = std::chrono::steady_clock;
    reapUnwaitedChildren();
    if (detached_ || exitCode_ || processId_ <= 0) return true;
    const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
    // A process descriptor turns readable when the program ends; without one (older kernels) the
    // wait polls every 50 ms.
    // (glibc 2.36 declares pidfd_open without C linkage, hence the system call itself.)
    FileDescriptor processDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, processId_, 0)));
    for (;;) {
        int status = 0;
        pid_t ended = ::waitpid(processId_, &status, WNOHANG);
        if (ended < 0 && errno == EINTR) continue;
        if (ended < 0)
            throw PlatformError("Cannot wait for program " + std::to_string(processId_) + ": " + std::strerror(errno));
        if (ended == processId_) {
            exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            return true;
        }
        auto left = deadline ? std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now())
                             : std::chrono::milliseconds(-1);
        if (deadline && left.count() <= 0) return false;
        if (processDescriptor.get() >= 0) {
            pollfd watched{processDescriptor.get(), POLLIN, 0};
            ::poll(&watched, 1, deadline ? static_cast<int>(std::min<long long>(left.count(), 1 << 30)) : -1);
        } else {
            auto step = std::chrono::milliseconds(50);
            std::this_thread::sleep_for(deadline ? std::min(left, step) : step);
        }
    }
}

void keepVariableFromPrograms(const std::string& name, std::optional<std::string> valueForPrograms) {
    std::lock_guard lock(keptVariablesMutex);
    keptVariables[name] = std::move(valueForPrograms);
}

bool isDirectlyExecutableFile(const std::string& nativePath) {
    FileDescriptor file(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    char start[4] = {};
    ssize_t got = ::read(file.get(), start, sizeof start);
    if (got >= 2 && start[0] == '#' && start[1] == '!') return true;
    return got == 4 && std::memcmp(start, "\x7f" "ELF", 4) == 0;
}

bool allowExecutionWhereReadable(const std::string& nativePath) {
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (::access(nativePath.c_str(), X_OK) == 0) return true;
    const mode_t readable = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    return ::chmod(nativePath.c_str(), (info.st_mode & 07777) | (readable >> 2)) == 0 &&
           ::access(nativePath.c_str(), X_OK) == 0;
}

}  // namespace platform
