#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Running another program: an argument vector (never a shell), text fed to its standard input,
// its standard output and error read line by line, waiting for it or killing it.
namespace platform {

// The program's path when `name` is found on PATH as an executable file (a name containing "/"
// is checked as given); nothing otherwise.
std::optional<std::string> findProgramOnPath(std::string_view name);

struct ChildProcessOptions {
    // Written to the child's standard input as it reads; the input is closed afterwards, so a
    // child asking for more sees the end of its input instead of waiting.
    std::string input;
    // Folder the child starts in; empty keeps the current one.
    std::string workingFolder;
    // "NAME=value" entries added to (or replacing those of) the inherited environment.
    std::vector<std::string> environment;
    // Characters ending an output line. Progress displays that redraw with "\r" or "\b" can be
    // read piece by piece by adding those characters.
    std::string lineBreaks = "\n";
};

enum class OutputStream { standardOutput, standardError };

struct OutputLine {
    OutputStream stream;
    std::string text;     // without its line break
    char lineBreak = 0;   // the character that ended it, 0 for a last line without one
};

struct ChildExit {
    int exitCode = -1;  // the program's exit code, -1 when it ended on a signal
    int signal = 0;     // the signal that ended it, 0 when it exited
};

class ChildProcess {
public:
    // Starts `program` (a path, or a name looked up on PATH) with `arguments` (without the program
    // itself). Throws PlatformError naming the program when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildProcessOptions& options = {});
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The argument vector the program was started with, argv[0] (its resolved path) first.
    const std::vector<std::string>& argumentVector() const { return argumentVector_; }

    enum class ReadResult { line, timeout, ended };
    // Waits up to `timeout` (forever when nothing is given) for the next line of either stream,
    // feeding pending input meanwhile. `ended` once both streams are closed and nothing is left;
    // a last line without a break is delivered before that.
    ReadResult readLine(OutputLine& line, std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // Reads (and drops) any remaining output, then waits for the child to end.
    ChildExit wait();
    // Ends the child at once (SIGKILL) and reaps it; harmless when it has already ended.
    void kill();

private:
    struct Stream {
        int fd = -1;
        std::string pending;
    };
    bool takeLine(Stream& stream, OutputStream which, OutputLine& line);
    void feedInput();
    void closeInput();
    void reap(int options);

    std::vector<std::string> argumentVector_;
    std::string lineBreaks_;
    std::string input_;
    std::size_t inputWritten_ = 0;
    int inputFd_ = -1;
    Stream output_;
    Stream error_;
    int processId_ = -1;
    std::optional<ChildExit> exit_;
};

struct ProgramResult {
    ChildExit exit;
    std::string standardOutput;
    std::string standardError;
};
// Runs a program to its end and returns what it wrote; throws PlatformError when it cannot start.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildProcessOptions& options = {});

}  // namespace platform
