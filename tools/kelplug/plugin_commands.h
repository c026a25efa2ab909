#pragma once
#include <string>

// The commands of kelplug: each calls one export of a plug-in library the way its host does and
// writes the answer to standard output. They return kelplug's exit status.
namespace kelplug {

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitNoResult = 3;  // Cancel in the editor, or -1 from RunTimeExecute

// `library` is the library's native path. `gui`: a QApplication runs on this thread.
int editParameters(const std::string& library, const std::string& parameters, bool gui);
int describeParameters(const std::string& library, const std::string& parameters);
int showAbout(const std::string& library);
int compileTimeBuild(const std::string& library);
// RunTimeExecute on a worker thread while this thread waits with the wait step; the progress
// reports go to standard error as "kelplug: progress <percentage> <text>". With `cancel` the
// progress callback answers "cancel" from its first report on.
int runTimeExecute(const std::string& library, const std::string& variables, const std::string& parameters,
                   bool cancel, bool gui);

}  // namespace kelplug
