#include "platform/run_as_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>

#include "platform/file_descriptor.h"

namespace platform {
namespace {

std::mutex helperLock;
std::optional<RunAsHelper> helperOverride;

RunAsHelper helperProgram() {
    std::lock_guard lock(helperLock);
    if (helperOverride) return *helperOverride;
    return RunAsHelper{"/proc/self/exe", {runAsHelperMarker}, {}};
}

// Sends the request and closes the sending side; the encoded bytes are wiped whatever happens.
bool sendRequest(int channel, const RunAsRequest& request) {
    std::string bytes = encodeRunAsRequest(request);
    int error = 0;
    for (std::string_view rest = bytes; !rest.empty() && !error;) {
        ssize_t sent = ::send(channel, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR) error = errno;
        if (sent > 0) rest.remove_prefix(static_cast<std::size_t>(sent));
    }
    wipeText(bytes);
    return !error && ::shutdown(channel, SHUT_WR) == 0;
}

// Reads the next reply line; false at the end of the replies.
bool readLine(int channel, std::string& line) {
    line.clear();
    for (char c; ;) {
        ssize_t got = ::read(channel, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (c == '\n') return true;
        line += c;
    }
}

std::optional<int> numberAfter(std::string_view line, std::string_view word) {
    if (line.substr(0, word.size()) != word) return std::nullopt;
    int value = 0;
    auto text = line.substr(word.size());
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

void setRunAsHelper(std::optional<RunAsHelper> helper) {
    std::lock_guard lock(helperLock);
    helperOverride = std::move(helper);
}

int runProgramAsUser(const RunAsRequest& request, StandardStreams streams, bool wait) {
    if (::geteuid() != 0) return runAsCode::notRoot;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return runAsCode::otherStartFailure;
    FileDescriptor ours(ends[0]);
    FileDescriptor helpers(ends[1]);

    RunAsHelper helper = helperProgram();
    ProgramStart start;
    start.program = helper.program;
    start.arguments = helper.arguments;
    start.addedEnvironment = helper.environment;
    start.streams = streams;  // the program inherits the helper's standard streams
    start.detached = true;    // the helper keeps the session open after the setup has gone
    start.passedDescriptor = helpers.get();
    try {
        StartedProgram::start(start);
    } catch (const ProgramStartError&) {
        return runAsCode::otherStartFailure;
    }
    helpers.reset(-1);
    if (!sendRequest(ours.get(), request)) return runAsCode::otherStartFailure;

    std::string line;
    while (readLine(ours.get(), line)) {
        if (line == "started" && !wait) return runAsCode::stillRunning;
        if (auto code = numberAfter(line, "exit ")) return *code;
        if (auto code = numberAfter(line, "code ")) return *code;
    }
    return runAsCode::otherStartFailure;
}

}  // namespace platform
