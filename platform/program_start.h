#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_error.h"

// Starting a program the way a user would see it started: it keeps the setup's standard streams (or
// gets /dev/null), it may outlive the setup, and it is never killed by us. Tools whose output the
// setup reads use ChildProcess instead.
namespace platform {

enum class StandardStreams { inherit, null };  // shown / hidden

struct ProgramStart {
    std::string program;                                   // native path of an executable file
    std::vector<std::string> arguments;                    // without argv[0]
    std::string workingFolder;                             // native; empty: the current folder
    std::optional<std::vector<std::string>> environment;   // complete NAME=VALUE list; nothing: ours,
                                                           // less the variables kept from programs
    std::vector<std::string> addedEnvironment;             // NAME=VALUE entries put over it
    StandardStreams streams = StandardStreams::inherit;
    bool detached = false;      // not a child of ours (own session, re-parented): nothing to wait for
    int passedDescriptor = -1;  // becomes the program's descriptor 3
};

// A program that could not be started; error() is the errno of the failed fork, chdir or exec.
class ProgramStartError : public PlatformError {
public:
    ProgramStartError(const std::string& what, int error) : PlatformError(what), error_(error) {}
    int error() const { return error_; }

private:
    int error_;
};

class StartedProgram {
public:
    // Starts the program; ProgramStartError when it cannot run.
    static StartedProgram start(const ProgramStart& request);
    // Never kills: a child that was not waited for is reaped later without blocking.
    ~StartedProgram();
    StartedProgram(StartedProgram&& other) noexcept;
    StartedProgram& operator=(StartedProgram&&) = delete;
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    int processId() const { return processId_; }
    // Waits up to `timeout` (forever without one); true once the program has ended. A detached
    // program is never waited for: true at once.
    bool waitFor(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // The exit status once ended (0..255; ended by signal N: 128 + N); nothing while it runs and
    // for a detached program.
    std::optional<int> exitCode() const { return exitCode_; }

private:
    StartedProgram(int processId, bool detached) : processId_(processId), detached_(detached) {}
    int processId_ = -1;
    bool detached_ = false;
    std::optional<int> exitCode_;
};

// Keeps a variable the setup set for itself out of the environments of the programs it starts:
// they get `valueForPrograms` instead (nothing: the variable is not set for them).
void keepVariableFromPrograms(const std::string& name, std::optional<std::string> valueForPrograms);

// True for a file that is an ELF image or starts with "#!" (started directly, not through the
// desktop's handler for its type).
bool isDirectlyExecutableFile(const std::string& nativePath);

// Gives a file execute permission wherever it has read permission, as files unpacked from an
// archive made on Windows lack it. True when the file may be executed by this process afterwards;
// false when it may not (and this process cannot change its mode: another owner, a read-only medium).
bool allowExecutionWhereReadable(const std::string& nativePath);

}  // namespace platform
