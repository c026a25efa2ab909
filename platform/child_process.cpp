/*
 * Starts a program with fork and execve through four close-on-exec pipes: three carry the child's
 * standard streams, and the fourth brings back an errno when exec fails, so the constructor throws
 * instead of returning a child that never ran. After start the parent holds only non-blocking
 * ends. readLine drives everything with poll: it buffers raw output per stream in pending, splits
 * it at lineBreaks_ and writes input_ whenever the input pipe takes more. wait drains output
 * before reaping, kill and the destructor send SIGKILL and reap, and exit_ keeps the status so a
 * child is reaped at most once.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/exec_vector.h"
#include "platform/platform_error.h"

extern char** environ;

namespace platform {
namespace {

// True only for a regular file this process may execute; a folder with execute permission fails
// the S_ISREG test.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Leaves fd at -1, so a second call on the same variable does nothing; every descriptor member
// uses -1 to mean closed.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// feedInput writes all that remains in one call, which on a blocking pipe could stall until the
// child reads; non-blocking, the write returns a partial count or EAGAIN instead.
void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The inherited environment with the given "NAME=value" entries added or replacing their names.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    // An entry without '=' is all name, since find gives npos and substr keeps the whole string. A
    // change "LANG=C" drops the inherited LANG entry, and "LANG=C" is appended at the end.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text(*entry);
        bool replaced = false;
        for (const auto& change : changes) replaced = replaced || nameOf(change) == nameOf(text);
        if (!replaced) result.push_back(std::move(text));
    }
    // Changes follow the kept inherited entries in their given order; duplicate names among the
    // changes are all kept.
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// Writes without letting a closed pipe raise SIGPIPE in this process: the signal is blocked for
// the call and a SIGPIPE caused by it is taken back.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pendingBefore;
    // The pending set is taken before blocking: a SIGPIPE already pending from elsewhere is left
    // for the process instead of being consumed here.
    sigpending(&pendingBefore);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    ssize_t written = ::write(fd, data, size);
    int writeError = errno;
    // Only a write failing with EPIPE queues the SIGPIPE; while it is still blocked, sigtimedwait
    // with a zero timeout removes it, so restoring the mask cannot deliver it.
    if (written < 0 && writeError == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        timespec noWait{};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    // errno is restored last because the signal calls above may change it, so callers see the
    // write's own error.
    errno = writeError;
    return written;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void execChild(const char* path, char* const* argv, char* const* envp, const char* workingFolder,
                            int inputFd, int outputFd, int errorFd, int reportFd) {
    // An ignored SIGPIPE and the inherited signal mask would both survive execve, so both are
    // reset for the new program.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &defaultAction, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int failure = 0;
    // Copies above the standard numbers first: a pipe end may itself be 0, 1 or 2 when this
    // process runs with a standard stream closed.
    int input = ::fcntl(inputFd, F_DUPFD_CLOEXEC, 3);
    int output = ::fcntl(outputFd, F_DUPFD_CLOEXEC, 3);
    int error = ::fcntl(errorFd, F_DUPFD_CLOEXEC, 3);
    // dup2 leaves 0, 1 and 2 without close-on-exec, while the F_DUPFD_CLOEXEC copies and the
    // original pipe ends all close at exec.
    if (input < 0 || output < 0 || error < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(error, 2) < 0)
        failure = errno;
    if (!failure && workingFolder && ::chdir(workingFolder) != 0) failure = errno;
    if (!failure) {
        // Descriptors of this process other than the three streams do not reach the program.
        if (reportFd > 3) ::close_range(3, static_cast<unsigned>(reportFd) - 1, 0);
        ::close_range(static_cast<unsigned>(reportFd) + 1, ~0U, 0);
        ::execve(path, argv, envp);
        failure = errno;
    }
    // The parent reads these sizeof(int) bytes as the start error; exit code 127 only ends the
    // child.
    [[maybe_unused]] ssize_t ignored = ::write(reportFd, &failure, sizeof failure);
    ::_exit(127);
}

}  // namespace

std::optional<std::string> findProgramOnPath(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        return isExecutableFile(path) ? std::optional(path) : std::nullopt;
    }
    const char* pathVariable = std::getenv("PATH");
    // With PATH unset, a fixed list is searched; a PATH that is set but empty searches nothing and
    // gives nullopt.
    std::string_view folders = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        auto colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        // For "/a::/b" the pieces are "/a", "" and "/b"; the last piece has no colon, so folders
        // becomes empty and the loop ends.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // An empty entry would mean the current folder; programs are not taken from there.
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/" + std::string(name);
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildProcessOptions& options)
    : lineBreaks_(options.lineBreaks), input_(options.input) {
    auto path = findProgramOnPath(program);
    if (!path) throw PlatformError("Cannot run program \"" + program + "\": not found or not executable");
    // argv[0] is the resolved path, which is also what execve runs, so the exec does no search of
    // its own.
    argumentVector_.push_back(*path);
    argumentVector_.insert(argumentVector_.end(), arguments.begin(), arguments.end());

    // argv and envp are built before fork because the child may only make async-signal-safe calls
    // and so cannot allocate.
    std::vector<std::string> argumentTexts = argumentVector_;
    std::vector<std::string> environmentTexts = childEnvironment(options.environment);
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);
    const char* workingFolder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();

    int inputPipe[2] = {-1, -1}, outputPipe[2] = {-1, -1}, errorPipe[2] = {-1, -1}, reportPipe[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* pipe : {inputPipe, outputPipe, errorPipe, reportPipe}) {
            closeFd(pipe[0]);
            closeFd(pipe[1]);
        }
    };
    // When one pipe2 fails, closeAll closes the ends already made and skips the -1 entries of the
    // rest.
    if (::pipe2(inputPipe, O_CLOEXEC) != 0 || ::pipe2(outputPipe, O_CLOEXEC) != 0 ||
        ::pipe2(errorPipe, O_CLOEXEC) != 0 || ::pipe2(reportPipe, O_CLOEXEC) != 0) {
        int error = errno;
        closeAll();
        throw PlatformError("Cannot run program \"" + program + "\": cannot create pipes: " + std::strerror(error));
    }

    processId_ = ::fork();
    if (processId_ < 0) {
        int error = errno;
        closeAll();
        throw PlatformError("Cannot run program \"" + program + "\": fork failed: " + std::strerror(error));
    }
    if (processId_ == 0)
        execChild(argv[0], argv.data(), envp.data(), workingFolder, inputPipe[0], outputPipe[1], errorPipe[1],
                  reportPipe[1]);

    // The parent closes the child's ends: an open reportPipe[1] would keep the read below from
    // ever seeing end of file, and open output or error write ends would keep readLine from seeing
    // the child's output end.
    closeFd(inputPipe[0]);
    closeFd(outputPipe[1]);
    closeFd(errorPipe[1]);
    closeFd(reportPipe[1]);
    inputFd_ = inputPipe[1];
    output_.fd = outputPipe[0];
    error_.fd = errorPipe[0];

    // A full int means exec failed and carries its errno; zero bytes means exec closed the report
    // end. A short or failed read also counts as a start.
    int startError = 0;
    ssize_t got;
    do got = ::read(reportPipe[0], &startError, sizeof startError);
    while (got < 0 && errno == EINTR);
    closeFd(reportPipe[0]);
    if (got == static_cast<ssize_t>(sizeof startError)) {
        // The failed child has already written its errno and exits with 127, so the blocking
        // waitpid returns quickly and leaves no zombie.
        reap(0);
        closeFd(inputFd_);
        closeFd(output_.fd);
        closeFd(error_.fd);
        throw PlatformError("Cannot run program \"" + *path + "\": " + std::strerror(startError));
    }

    setNonBlocking(output_.fd);
    setNonBlocking(error_.fd);
    setNonBlocking(inputFd_);
    // With no input, the child sees the end of its input at once instead of waiting on an open
    // pipe.
    if (input_.empty()) closeInput();
}

ChildProcess::~ChildProcess() {
    kill();
    closeFd(inputFd_);
    closeFd(output_.fd);
    closeFd(error_.fd);
}

// Any character of lineBreaks_ ends a line: with "\n\r", pending "50%\r60%\n" gives "50%" ended by
// '\r', then "60%" ended by '\n'; a "\r\n" pair then yields an empty line for the '\n'.
bool ChildProcess::takeLine(Stream& stream, OutputStream which, OutputLine& line) {
    auto end = stream.pending.find_first_of(lineBreaks_);
    if (end == std::string::npos) return false;
    line.stream = which;
    line.text = stream.pending.substr(0, end);
    line.lineBreak = stream.pending[end];
    stream.pending.erase(0, end + 1);
    return true;
}

// Clearing input_ and inputWritten_ stops both the loop in feedInput and the POLLOUT watch in
// readLine.
void ChildProcess::closeInput() {
    closeFd(inputFd_);
    input_.clear();
    inputWritten_ = 0;
}

// Stops when all is sent, when the pipe is full (EAGAIN returns early and keeps the pipe open for
// the next POLLOUT) or when the write fails; the first and last cases close the input, which the
// child reads as end of input.
void ChildProcess::feedInput() {
    while (inputFd_ >= 0 && inputWritten_ < input_.size()) {
        ssize_t written = writeWithoutSigpipe(inputFd_, input_.data() + inputWritten_, input_.size() - inputWritten_);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            break;  // the child closed its input: it wants no more
        }
        inputWritten_ += static_cast<std::size_t>(written);
    }
    closeInput();
}

ChildProcess::ReadResult ChildProcess::readLine(OutputLine& line, std::optional<std::chrono::milliseconds> timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
    for (;;) {
        // Buffered lines are handed out before any poll, standard output first, so a complete line
        // never waits for more data.
        if (takeLine(output_, OutputStream::standardOutput, line)) return ReadResult::line;
        if (takeLine(error_, OutputStream::standardError, line)) return ReadResult::line;
        // Once both pipes are closed, leftover text without a break comes out as a line with
        // lineBreak 0, standard output first; ended follows only when both are empty.
        if (output_.fd < 0 && error_.fd < 0) {
            for (auto [stream, which] : {std::pair{&output_, OutputStream::standardOutput},
                                         std::pair{&error_, OutputStream::standardError}}) {
                if (stream->pending.empty()) continue;
                line = OutputLine{which, std::move(stream->pending), 0};
                // pending is cleared explicitly because a moved-from string is left valid but not
                // guaranteed empty.
                stream->pending.clear();
                return ReadResult::line;
            }
            return ReadResult::ended;
        }

        pollfd watched[3];
        nfds_t count = 0;
        for (Stream* stream : {&output_, &error_})
            if (stream->fd >= 0) watched[count++] = pollfd{stream->fd, POLLIN, 0};
        if (inputFd_ >= 0) watched[count++] = pollfd{inputFd_, POLLOUT, 0};

        int waitMs = -1;
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            // The wait is clamped to 2^30 ms to fit poll's int. A passed deadline polls with 0, so
            // a ready pipe is still read before timeout is returned.
            waitMs = left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
        }
        int ready = ::poll(watched, count, waitMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw PlatformError("Cannot read the output of \"" + argumentVector_.front() + "\": " +
                                std::strerror(errno));
        }
        if (ready == 0) return ReadResult::timeout;

        for (nfds_t i = 0; i < count; ++i) {
            // revents also reports POLLHUP and POLLERR, so a closed pipe comes here too: read
            // returns 0 and the stream is closed, or the input write fails and feedInput closes
            // it.
            if (!watched[i].revents) continue;
            if (watched[i].fd == inputFd_) {
                feedInput();
                continue;
            }
            Stream& stream = watched[i].fd == output_.fd ? output_ : error_;
            char buffer[65536];
            ssize_t got = ::read(stream.fd, buffer, sizeof buffer);
            if (got > 0)
                stream.pending.append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                closeFd(stream.fd);
        }
    }
}

// With options 0 it blocks until the child ends. The status is kept in exit_, so later calls
// return at once and a pid that may be reused after reaping is never waited for again.
void ChildProcess::reap(int options) {
    if (exit_ || processId_ <= 0) return;
    int status = 0;
    pid_t result;
    do result = ::waitpid(processId_, &status, options);
    while (result < 0 && errno == EINTR);
    if (result != processId_) return;
    ChildExit ended;
    // A child ended by a signal keeps exitCode -1 from ChildExit; one that exited keeps signal 0.
    if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    exit_ = ended;
}

// Output is read to the end first, because a child blocked writing to a full pipe would never exit
// and waitpid would hang.
ChildExit ChildProcess::wait() {
    OutputLine ignored;
    while (readLine(ignored) != ReadResult::ended) {
    }
    closeInput();
    reap(0);
    // value_or gives the default ChildExit when no status could be collected.
    return exit_.value_or(ChildExit{});
}

void ChildProcess::kill() {
    closeInput();
    // A child already reaped is not signalled, since its pid may belong to another process by
    // then.
    if (exit_ || processId_ <= 0) return;
    ::kill(processId_, SIGKILL);
    reap(0);
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildProcessOptions& options) {
    ChildProcess child(program, arguments, options);
    ProgramResult result;
    OutputLine line;
    // Each line gets its own break put back, so each stream's text equals what the program wrote
    // to it; a last line without a break gets nothing added.
    while (child.readLine(line) == ChildProcess::ReadResult::line) {
        std::string& target =
            line.stream == OutputStream::standardOutput ? result.standardOutput : result.standardError;
        target += line.text;
        if (line.lineBreak) target += line.lineBreak;
    }
    result.exit = child.wait();
    return result;
}

}  // namespace platform
