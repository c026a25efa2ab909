#include "launcher/startup_sequence.h"

#include <exception>
#include <optional>

#include "launcher/exit_codes.h"
#include "launcher/startup_report.h"
#include "media/archive_operations.h"
#include "package/appended_data.h"
#include "package/command_line.h"
#include "package/messages.h"
#include "package/program_location.h"
#include "package/work_folder.h"
#include "platform/file_copy.h"
#include "platform/file_utils.h"
#include "platform/shell_folders.h"
#include "platform/temp_folder.h"
#include "platform/unique_file.h"
#include "script/executor/command_entries.h"
#include "script/executor/compiler.h"
#include "script/executor/executor.h"
#include "script/executor/run_environment.h"
#include "script/executor/setup_database_reader.h"
#include "script/file_version.h"

namespace launcher {
namespace {

constexpr int commonControlsMessage = 1;
constexpr int resourceMissingMessage = 2;
constexpr int extractionFailedMessage = 3;
constexpr int packageMissingMessage = 4;
constexpr int startupErrorMessage = 5;
constexpr int runtimeErrorMessage = 20;
constexpr const char* internalUseOnly = "For internal use only";
constexpr const char* displayDialogAction = "Display Dialog";

// Deletes a temporary file when it goes out of scope, whatever happened after it was written.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() { platform::deleteFile(path_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The start-up ended early on one of its messages; the work folder stays as it is.
struct StartupEnded {
    std::string text;
    std::string detail;
};

class StartupRun {
public:
    // The command line (step 4) is read first, as it has no effects of its own: a failure in the
    // steps before it must already know whether it may show a box.
    StartupRun(const StartupRequest& request, const StartupServices& services)
        : request_(request),
          services_(services),
          commandLine_(
              package::parseCommandLine(request.arguments, package::rawCommandLine(argvWithProgram(request)))) {}

    int run() {
        try {
            locatePackage();
            loadLanguageFile();
            if (commonControlsTooOld()) {
                reportStartupFailure(package::message(commonControlsMessage), {}, silent(), 0);
                return exit_code::startupFailed;
            }
            showScreens();
        } catch (const std::exception& error) {
            // Before the work folder exists there is nothing to clean up.
            reportStartupFailure(package::message(startupErrorMessage) + error.what(), {}, silent(), 0);
            return exit_code::startupFailed;
        }
        int exitCode = exit_code::startupFailed;
        try {
            exitCode = prepareAndRunScript();
        } catch (const StartupEnded& ended) {
            reportStartupFailure(ended.text, ended.detail, silent(), ownerWindow());
            return exit_code::startupFailed;
        } catch (const std::exception& error) {
            reportStartupFailure(package::message(startupErrorMessage) + error.what(), {}, silent(), ownerWindow());
            exitCode = exit_code::startupFailed;
        }
        package::removeWorkFolder(workFolder_);
        return exitCode;
    }

private:
    bool silent() const { return commandLine_.silent; }
    StartupScreens* screens() const { return silent() ? nullptr : services_.screens; }
    unsigned long long ownerWindow() const { return screens() ? screens()->progressWindow() : 0; }

    static std::vector<std::string> argvWithProgram(const StartupRequest& request) {
        std::vector<std::string> argv{request.programPath};
        argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
        return argv;
    }

    // Step 1: where the package is, and the temp folder (created when missing).
    void locatePackage() {
        workFolder_.clear();
        programFolder_ = package::programFolder(request_.programPath);
        baseName_ = package::programBaseName(request_.programPath);
        tempFolder_ = platform::tempFolder();
    }

    // Step 2: the language file is the appended data of kel.dll. A kel.dll that cannot be read
    // keeps the built-in texts.
    void loadLanguageFile() {
        std::string languageText;
        try {
            languageText = package::appendedData(programFolder_ + "kel.dll");
        } catch (const std::exception&) {
            return;
        }
        if (languageText.empty()) return;
        try {
            // A name of this run's own ("langNNNN.loc"), as for the setup database.
            const TemporaryFile languageFile(platform::createUniqueFile(tempFolder_, "lang", ".loc", languageText));
            package::loadLanguageFile(languageFile.path());
        } catch (const std::exception&) {
            // The file could not be written: the texts are at hand all the same.
            package::loadLanguageText(languageText);
        }
    }

    // Step 5: common controls 4.x older than 4.72 are refused; any other version passes, also the
    // 0.0 of a file without a version resource.
    static bool commonControlsTooOld() {
        const script::FileVersion version =
            script::fileVersion(platform::specialFolder(platform::folder::system) + "comctl32.dll");
        return version.major == 4 && version.minor < 72;
    }

    // Step 6.
    void showScreens() {
        if (!screens()) return;
        const std::string picture = programFolder_ + "setup.bmp";
        screens()->show(platform::fileExists(picture) ? std::optional<std::string>(picture) : std::nullopt);
    }

    // Steps 7 to 17.
    int prepareAndRunScript() {
        const std::string appended = package::appendedData(request_.programPath);
        if (appended.empty()) throw StartupEnded{internalUseOnly, request_.programPath};
        const script::SetupDatabase database = readDatabase(appended);

        workFolder_ = package::createWorkFolder(tempFolder_);
        extractResources();
        copyInstallerPackage();
        const std::string dataFolder = programFolder_ + "data\\";
        preloadDialogs(database.script);
        if (screens()) screens()->close();
        return runScript(database, dataFolder);
    }

    // Step 8: the appended data goes through a file in the temp folder. Its name is unique to this
    // run ("kelNNNN.tmp", created exclusively), so setups started at the same moment never share it.
    script::SetupDatabase readDatabase(const std::string& appended) const {
        const TemporaryFile databaseFile(platform::createUniqueFile(tempFolder_, "kel", ".tmp", appended));
        return script::readSetupDatabase(databaseFile.path());
    }

    // Step 10.
    void extractResources() const {
        const std::string archive = programFolder_ + baseName_ + ".res";
        if (!platform::fileExists(archive)) throw StartupEnded{package::message(resourceMissingMessage), archive};
        const media::ArchiveOutcome extracted = media::extractArchive(archive, "", workFolder_);
        if (!extracted.succeeded)
            throw StartupEnded{package::message(extractionFailedMessage), archive + ": " + extracted.errorText};
    }

    // Step 11: both packages are copied when present; a copy that fails is left to the executor,
    // which looks for the package in the work folder.
    void copyInstallerPackage() const {
        const std::string package = programFolder_ + baseName_ + ".msi";
        const std::string patch = programFolder_ + baseName_ + ".msp";
        if (!platform::fileExists(package) && !platform::fileExists(patch))
            throw StartupEnded{package::message(packageMissingMessage), package};
        for (const char* extension : {".msi", ".msp"}) {
            const std::string target = workFolder_ + baseName_ + extension;
            if (platform::copyFile(programFolder_ + baseName_ + extension, target))
                platform::setNormalAttributes(target);
        }
    }

    // Steps 13 and 14: one pre-load per active "Display Dialog", keyed by its position.
    void preloadDialogs(const script::ScriptModel& script) const {
        std::vector<std::size_t> dialogCommands;
        for (std::size_t i = 0; i < script.commandCount(); ++i)
            if (script.commandNames[i] == displayDialogAction && !script::isSwitchedOff(script, i))
                dialogCommands.push_back(i);
        if (screens()) screens()->startProgress(static_cast<int>(dialogCommands.size()));

        services_.dialogs.initialize(workFolder_);
        for (const std::size_t i : dialogCommands) {
            const std::string definition = workFolder_ + script::parameterOf(script, i, 1) + ".dfm";
            services_.dialogs.preload(std::to_string(i), definition);
            if (screens()) screens()->advanceProgress();
        }
    }

    // Step 16.
    int runScript(const script::SetupDatabase& database, const std::string& dataFolder) const {
        script::Session session{database,
                                script::runEnvironment(request_.programPath, commandLine_, tempFolder_, workFolder_),
                                commandLine_.mediaOverride,
                                commandLine_.assignments,
                                workFolder_ + baseName_ + ".msi",
                                dataFolder};
        const script::RunResult result = script::runScript(session, services_.actions, services_.hooks);
        switch (result.outcome) {
            case script::RunOutcome::Completed:
                return result.installerExitCode != 0 ? result.installerExitCode : exit_code::completed;
            case script::RunOutcome::CompileFailed:
                // The compiler's finding is never shown in a box; it goes to standard error.
                reportToStandardError(script::CompileResult{result.commandPosition, result.message}.lineText());
                return exit_code::compileFailed;
            case script::RunOutcome::RuntimeError:
                // Without silent mode the executor has shown its report already.
                if (session.environment.silent)
                    reportToStandardError(package::message(runtimeErrorMessage) + " Line " +
                                          std::to_string(result.commandPosition) + ": " + result.message);
                return exit_code::runtimeError;
            case script::RunOutcome::NoInstallerPackage:
                reportToStandardError("the installer package could not be copied into the work folder " + workFolder_);
                return exit_code::startupFailed;
        }
        return exit_code::startupFailed;
    }

    const StartupRequest& request_;
    const StartupServices& services_;
    package::CommandLine commandLine_;
    std::string programFolder_, baseName_, tempFolder_, workFolder_;
};

}  // namespace

int runStartupSequence(const StartupRequest& request, const StartupServices& services) {
    return StartupRun(request, services).run();
}

}  // namespace launcher
