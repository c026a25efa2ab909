#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "installer/installer_messages.h"
#include "script/executor/worker_thread.h"

// The installer thread: one installer run for "Apply Changes" or "Apply Patch". It normalises the
// folders the installer sees, leaves the property data file for the package's start-up, writes the
// deferred-change properties into the package, starts the log, installs the message handler,
// composes the property string and installs, repairs, advertises, removes or patches.
namespace installer {

using NameValuePairs = std::vector<std::pair<std::string, std::string>>;

// Everything a run needs and reports; filled by the starter before the thread starts.
struct InstallerRunBlock {
    std::string packagePath;        // ".msi", or ".msp" for a patch
    bool patch = false;
    std::string patchSourceFolder;  // the source given to a patch
    NameValuePairs variables;       // the variable store
    NameValuePairs properties;      // the condition list, as pairs
    std::string productCode;
    bool install = false;
    bool advertise = false;
    std::string dataFolder;         // DATADIR; rewritten to its short form
    std::string logPath;            // empty: no log
    unsigned long long ownerWindow = 0;
    // As the starter decided them: the starter's wait blocks exactly when the message handler shows
    // no box, and the installer installs for all users exactly when the maintenance state goes to
    // the all-users places.
    bool silent = false;
    bool allUsers = false;
    // The path form of a value (variable references replaced, doubled backslashes reduced);
    // absent: line breaks restored and doubled backslashes reduced only.
    std::function<std::string(std::string_view)> pathForm;
    // Runs the property writer on the package before an installation that is not a patch.
    std::function<void(const std::string& packagePath)> writeQueuedProperties;

    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    bool installerCalled = false;  // the installer ran (a cancel before it starts leaves this clear)
    bool restart = false;
    bool error = false;
    std::string errorText;
    std::string lastInstallerErrorText;
};

// The folders of a run as the installer sees them.
struct RunFolders {
    std::string installerFolder;  // folder of the package, short form, backslash-terminated
    bool quoteInstaller = false;
    std::string dataFolder;
    bool quoteData = false;
    std::string mediaPackagePath;  // parent of the data folder without its drive: "\SETUP\"
};

// What decides the property string besides the folders.
enum class RunKind { install, reinstall, advertise, patch };

// The property string of an installation or a patch, each assignment followed by a blank.
std::string composePropertyString(RunKind kind, bool allUsers, const RunFolders& folders,
                                  const std::string& patchSourceFolder);

// The source list: data folder + ";" + installer folder, quoted as a whole when either needs it.
std::string sourceList(const RunFolders& folders);

// "C:\SETUP\DATA\" -> "\SETUP\".
std::string mediaPackagePath(std::string_view dataFolder);

// Windows Installer property names that the variables must not set (letter case ignored).
bool isReservedPropertyName(std::string_view name);

// The text of the property data file: CR LF lines, records of name, value lines and "$ex".
std::string propertyDataText(const InstallerRunBlock& run, const RunFolders& folders);

// The log banner as lines (without line ends); the time stamp is given.
std::vector<std::string> logBannerLines(const InstallerRunBlock& run, const RunFolders& folders,
                                        const std::string& timeStamp);
// The system's text for an installer result code with trailing blanks, line breaks and periods
// removed; empty for a code without a text.
std::string installerResultText(unsigned code);

// The installer thread. Construction starts it; the run block must outlive it. The starter polls
// run.finished (or waits with waitUntilFinished).
class TMSIThread {
public:
    explicit TMSIThread(InstallerRunBlock& run);
    TMSIThread(const TMSIThread&) = delete;
    TMSIThread& operator=(const TMSIThread&) = delete;

    // The worker thread, for the wait step.
    script::WorkerThread& thread() { return thread_; }

private:
    script::WorkerThread thread_;
};

// The whole run on the calling thread; never throws: any failure ends as the error flag with a
// text, and the finished flag is always set last.
void executeInstallerRun(InstallerRunBlock& run);

}  // namespace installer
