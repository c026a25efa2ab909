// The installer thread (TMSIThread): one installer run for Apply Changes or Apply Patch.
#include "installer/installer_thread.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "package/installer_binding.h"
#include "package/messages.h"
#include "platform/ascii_text.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/system_info.h"
#include "platform/temp_folder.h"
#include "platform/utf16_text.h"
#include "platform/windows_path.h"
#include "script/executor/progress_state.h"
#include "script/executor/variable_store.h"

namespace installer {

using package::installerFunction;

namespace {

// The message-type filter passed with installerMessageHandler when HandlerInstallation installs
// it; the handler is not called for message kinds outside it.
constexpr MSI_UINT messageFilter = 0x7FDF;
// The log mode given to MsiEnableLogA in startLog; it holds the same bits as the message filter.
constexpr MSI_UINT logMode = 0x7FDF;
// The package message used as the error text of a failed run when neither the run, an exception
// nor the handler supplied one.
constexpr int generalFailureMessage = 19;

// The Windows Installer properties a script variable must not set; ORIGINALDATABASE and VERSIONMSI
// are listed twice, as the installer documents them in two groups.
constexpr std::array<std::string_view, 186> reservedPropertyNames = {
    "ACTION", "ALLUSERS", "ARPAUTHORIZEDCDFPREFIX", "ARPCOMMENTS", "ARPCONTACT", "ARPINSTALLLOCATION",
    "ARPNOMODIFY", "ARPNOREMOVE", "ARPNOREPAIR", "ARPPRODUCTICON", "ARPREADME", "ARPSIZE",
    "ARPSYSTEMCOMPONENT", "ARPURLINFOABOUT", "ARPURLUPDATEINFO", "AVAILABLEFREEREG", "CCP_DRIVE",
    "DEFAULTUIFONT", "DISABLEADVTSHORTCUTS", "DISABLEMEDIA", "DISABLEROLLBACK", "EXECUTEACTION",
    "EXECUTEMODE", "FASTOEM", "INSTALLLEVEL", "LIMITUI", "LOGACTION", "MEDIAPACKAGEPATH", "MSINODISABLEMEDIA",
    "MSIENFORCEUPGRADECOMPONENTRULES", "PRIMARYFOLDER", "PRIVILEGED", "PROMPTROLLBACKCOST", "REBOOT",
    "REBOOTPROMPT", "ROOTDRIVE", "SEQUENCE", "SHORTFILENAMES", "TRANSFORMS", "TRANSFORMSATSOURCE",
    "TRANSFORMSSECURE", "DATE", "TIME", "ADDDEFAULT", "ADDLOCAL", "ADDSOURCE", "ADVERTISE", "COMPADDLOCAL",
    "COMPADDSOURCE", "FILEADDDEFAULT", "FILEADDLOCAL", "FILEADDSOURCE", "MSIPATCHREMOVE", "PATCH",
    "REINSTALL", "REINSTALLMODE", "REMOVE", "ALPHA", "BORDERSIDE", "BORDERTOP", "CAPTIONHEIGHT", "COLORBITS",
    "INTEL", "INTEL64", "MSIAMD64", "PHYSICALMEMORY", "SCREENX", "SCREENY", "TEXTHEIGHT", "VIRTUALMEMORY",
    "AFTERREBOOT", "COSTINGCOMPLETE", "INSTALLED", "MSICHECKCRCS", "MSIUIHIDECANCEL", "MSIUIPROGRESSONLY",
    "MSIUISOURCERESONLY", "NOCOMPANYNAME", "NOUSERNAME", "OUTOFDISKSPACE", "OUTOFNORBDISKSPACE",
    "PRESELECTED", "PRIMARYVOLUMEPATH", "PRIMARYVOLUMESPACEAVAILABLE", "PRIMARYVOLUMESPACEREMAINING",
    "PRIMARYVOLUMESPACEREQUIRED", "PRODUCTLANGUAGE", "REPLACEINUSEFILES", "RESUME", "ROLLBACKDISABLED",
    "UILEVEL", "UPDATESTARTED", "UPGRADINGPRODUCTCODE", "VERSIONMSI", "ADMINPROPERTIES", "COMPANYNAME",
    "LOGONUSER", "MSIHIDDENPROPERTIES", "PIDKEY", "PRODUCTID", "USERLANGUAGEID", "USERNAME", "USERSID",
    "ADMINTOOLSFOLDER", "APPDATAFOLDER", "COMMONAPPDATAFOLDER", "COMMONFILES64FOLDER", "COMMONFILESFOLDER",
    "DESKTOPFOLDER", "FAVORITESFOLDER", "FONTSFOLDER", "LOCALAPPDATAFOLDER", "MYPICTURESFOLDER",
    "PERSONALFOLDER", "PROGRAMFILES64FOLDER", "PROGRAMFILESFOLDER", "PROGRAMMENUFOLDER", "SENDTOFOLDER",
    "STARTMENUFOLDER", "STARTUPFOLDER", "SYSTEM16FOLDER", "SYSTEM64FOLDER", "SYSTEMFOLDER", "TEMPFOLDER",
    "TEMPLATEFOLDER", "WINDOWSFOLDER", "WINDOWSVOLUME", "PATCHNEWPACKAGECODE", "PATCHNEWSUMMARYCOMMENTS",
    "PATCHNEWSUMMARYSUBJECT", "ARPHELPLINK", "ARPHELPTELEPHONE", "DISKPROMPT", "ISADMINPACKAGE", "LEFTUNI",
    "MANUFACTURER", "MediaSourceDir", "MSIINSTANCEGUID", "MSINEWINSTANCE", "PIDTEMPLATE", "PRODUCTCODE",
    "PRODUCTNAME", "PRODUCTSTATE", "PRODUCTVERSION", "UPGRADECODE", "ADMINUSER", "COMPUTERNAME",
    "MSINTPRODUCTTYPE", "MSINTSUITEBACKOFFICE", "MSINTSUITEDATACENTER", "MSINTSUITEENTERPRISE",
    "MSINTSUITESMALLBUSINESS", "MSINTSUITESMALLBUSINESSRESTRICTED", "MSINTSUITEWEBSERVER",
    "MSINTSUITEPERSONAL", "MSINETASSEMBLYSUPPORT", "MSIWIN32ASSEMBLYSUPPORT", "OLEADVTSUPPORT",
    "REDIRECTEDDLLSUPPORT", "REMOTEADMINTS", "SERVICEPACKLEVEL", "SERVICEPACKLEVELMINOR", "SHAREDWINDOWS",
    "SHELLADVTSUPPORT", "SYSTEMLANGUAGEID", "TERMINALSERVER", "TTCSUPPORT", "VERSION9X", "VERSIONDATABASE",
    "VERSIONNT", "VERSIONNT64", "WINDOWSBUILD", "ORIGINALDATABASE", "SourceDir", "SRCDIR",
    "CLEANUPUNINSTALLROLLBACK", "CLIENTPROCESSID", "CLIENTUILEVEL", "CURRENTDIRECTORY", "DATABASE",
    "SUPPORTDIR", "ORIGINALDATABASE", "PACKAGECODE", "PACKAGECODECHANGING", "SOURCEDIRPRODUCT", "VERSIONMSI",
};

// The system's texts for the installer's result codes.
struct ResultText {
    // The installer result code that installerResultText looks up.
    unsigned code;
    const char* text;
};
// Searched linearly by installerResultText; any code not listed gives an empty text, which
// executeInstallerRun later replaces with the handler's last error or the general failure message.
constexpr ResultText resultTexts[] = {
    {87, "The parameter is incorrect."},
    {1601, "The Windows Installer Service could not be accessed."},
    {1602, "User cancelled installation."},
    {1603, "Fatal error during installation."},
    {1604, "Installation suspended, incomplete."},
    {1605, "This action is only valid for products that are currently installed."},
    {1606, "Feature ID not registered."},
    {1607, "Component ID not registered."},
    {1608, "Unknown property."},
    {1609, "Handle is in an invalid state."},
    {1610, "The configuration data for this product is corrupt.  Contact your support personnel."},
    {1612, "The installation source for this product is not available.  Verify that the source exists and "
           "that you can access it."},
    {1618, "Another installation is already in progress.  Complete that installation before proceeding with "
           "this install."},
    {1619, "This installation package could not be opened.  Verify that the package exists and that you can "
           "access it, or contact the application vendor to verify that this is a valid Windows Installer "
           "package."},
    {1620, "This installation package could not be opened.  Contact the application vendor to verify that "
           "this is a valid Windows Installer package."},
    {1624, "Error applying transforms.  Verify that the specified transform paths are valid."},
    {1625, "This installation is forbidden by system policy.  Contact your system administrator."},
    {1626, "Function could not be executed."},
    {1627, "Function failed during execution."},
    {1633, "This installation package is not supported by this processor type.  Contact your product "
           "vendor."},
    {1635, "This patch package could not be opened.  Verify that the patch package exists and that you can "
           "access it, or contact the application vendor to verify that this is a valid Windows Installer "
           "patch package."},
    {1636, "This patch package could not be opened.  Contact the application vendor to verify that this is a "
           "valid Windows Installer patch package."},
    {1637, "This patch package cannot be processed by the Windows Installer service.  You must install a "
           "Windows service pack that contains a newer version of the Windows Installer service."},
    {1638, "Another version of this product is already installed.  Installation of this version cannot "
           "continue.  To configure or remove the existing version of this product, use Add/Remove Programs on "
           "the Control Panel."},
    {1639, "Invalid command line argument.  Consult the Windows Installer SDK for detailed command line "
           "help."},
};

// Characters stripped from the end of a result text, so "Fatal error during installation." loses
// its period and any trailing blanks or line breaks.
bool isTrailingNoise(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '.' || c == '\t'; }

bool hasBlank(std::string_view text) { return text.find(' ') != std::string_view::npos; }

// Only double quotes are added; a value that already contains quotes is passed unchanged inside
// them.
std::string quotedIf(bool quote, const std::string& value) { return quote ? "\"" + value + "\"" : value; }

// The short form of an existing folder, backslash-terminated; nothing when it cannot be had.
std::optional<std::string> shortFolder(const std::string& folder) {
    // A missing folder has no short form, so callers fall back to the long path and must quote it
    // themselves.
    if (folder.empty() || !platform::folderExists(folder)) return std::nullopt;
    // The short form usually has no blanks, which is what lets callers skip the quotes in the
    // property string.
    return platform::addTrailingBackslash(platform::shortPath(folder));
}

std::string folderOf(const std::string& path) {
    // Both separators count, so "C:\pkg/setup.msi" gives "C:\pkg/"; a bare file name gives an
    // empty folder.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

bool hasPatchExtension(const std::string& path) {
    // The comparison ignores case, so "UPDATE.MSP" counts as a patch; names shorter than four
    // characters never do.
    return path.size() >= 4 && platform::equalsIgnoringCase(std::string_view(path).substr(path.size() - 4), ".msp");
}

const std::string* variableValue(const NameValuePairs& variables, std::string_view name) {
    // A linear, case-insensitive search that returns the first match, so the earlier of two
    // variables differing only in case wins.
    for (const auto& [variable, value] : variables)
        if (platform::equalsIgnoringCase(variable, name)) return &value;
    return nullptr;
}

// Without the variable store: line breaks restored and doubled backslashes reduced, a leading
// pair of a network path kept.
std::string plainPathForm(std::string_view text) {
    // Line breaks are restored before backslashes are collapsed, so an encoded break is never read
    // as part of a backslash pair.
    const std::string decoded = script::decodeLineBreaks(text);
    // The loop below turns a leading "\\" into one backslash, so it is put back here:
    // "\\srv\\share" becomes "\\srv\share".
    std::string result = decoded.starts_with("\\\\") ? "\\" : "";
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        result += decoded[i];
        // Skipping the second of a pair collapses "C:\\Data" to "C:\Data"; three backslashes in a
        // row become two.
        if (decoded[i] == '\\' && i + 1 < decoded.size() && decoded[i + 1] == '\\') ++i;
    }
    return result;
}

std::string pathFormOf(const InstallerRunBlock& run, std::string_view text) {
    // The run's own converter, when set, replaces the plain conversion entirely.
    return run.pathForm ? run.pathForm(text) : plainPathForm(text);
}

// Steps 1 to 4 of a run: the folders as the installer sees them.
RunFolders prepareFolders(InstallerRunBlock& run) {
    // The quote flags start false and are raised only where a folder has no short form or its
    // short form has a blank.
    RunFolders folders;
    const std::string packageFolder = platform::addTrailingBackslash(folderOf(run.packagePath));
    const auto shortInstaller = shortFolder(packageFolder);
    folders.installerFolder = shortInstaller.value_or(packageFolder);
    // An installer folder with no short form is quoted whether or not it contains a blank.
    folders.quoteInstaller = !shortInstaller || hasBlank(*shortInstaller);

    if (!hasPatchExtension(run.packagePath)) {
        // The data folder is created first so that the short form below can be taken; a patch run
        // never creates it.
        if (!run.dataFolder.empty()) platform::createFolderWithParents(run.dataFolder);
    } else if (const auto shortSource = shortFolder(run.patchSourceFolder)) {
        run.patchSourceFolder = *shortSource;
        // For a patch the quote flag follows the patch source, but it is overwritten below
        // whenever the data folder exists.
        folders.quoteData = hasBlank(*shortSource);
    }
    if (const auto shortData = shortFolder(run.dataFolder)) {
        run.dataFolder = *shortData;
        // The run's data folder is replaced by its short form, so the property data file and log
        // banner written later see the same form as the installer.
        folders.quoteData = hasBlank(*shortData);
    }
    folders.dataFolder = run.dataFolder;
    // Derived from the possibly shortened folder, so media path and SRCDIR agree.
    folders.mediaPackagePath = mediaPackagePath(run.dataFolder);
    return folders;
}

void appendLine(std::string& text, std::string_view line) {
    text += line;
    text += "\r\n";
}

void appendRecord(std::string& text, std::string_view name, std::string_view value) {
    appendLine(text, name);
    appendLine(text, value);
    // Every record is three CRLF-terminated lines, name, value and the "$ex" terminator, so a
    // value must not contain a line break of its own.
    appendLine(text, "$ex");
}

// One comma-separated line of names and values, in the list text form of the variable store.
std::string commaLine(const NameValuePairs& pairs) {
    std::vector<std::string> items;
    // Names and values alternate in one flat list, so {A=1, B=2} becomes the list A, 1, B, 2.
    items.reserve(pairs.size() * 2);
    for (const auto& [name, value] : pairs) {
        items.push_back(name);
        items.push_back(value);
    }
    return script::listToCommaText(items);
}

// The user's short date and long time: "6/14/2024 3:05:09 PM".
std::string localTimeStamp() {
    // std::localtime returns a shared buffer, so the lock keeps two runs from reading each other's
    // time fields.
    static std::mutex clockMutex;
    std::lock_guard lock(clockMutex);
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) return {};
    char text[64];
    // The hour is shown on a twelve-hour clock: hour 0 gives "12 ... AM", hour 15 gives "3 ...
    // PM", hour 12 gives "12 ... PM".
    const int hour12 = local->tm_hour % 12 == 0 ? 12 : local->tm_hour % 12;
    // The month, day and year are formatted in this fixed order regardless of locale.
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", local->tm_mon + 1, local->tm_mday,
                  local->tm_year + 1900, hour12, local->tm_min, local->tm_sec, local->tm_hour < 12 ? "AM" : "PM");
    return text;
}

void writeLogBanner(const InstallerRunBlock& run, const RunFolders& folders) {
    std::string text;
    for (const std::string& line : logBannerLines(run, folders, localTimeStamp())) appendLine(text, line);
    // The banner replaces any earlier log content; on NT-family systems it is written as UTF-16
    // little-endian, elsewhere as the raw bytes.
    platform::replaceFileContent(run.logPath, platform::systemVersion().ntFamily ? platform::utf16LittleEndian(text) : text);
}

void startLog(const InstallerRunBlock& run, const RunFolders& folders) {
    // The banner is written before MsiEnableLogA so the installer's appended lines follow it
    // instead of being overwritten.
    try {
        platform::createFolderWithParents(folderOf(run.logPath));
        writeLogBanner(run, folders);
    } catch (const std::exception&) {
        // The installer's own log goes on without the banner.
    }
    // Called even when the banner failed, so a log file problem in the banner never stops the
    // installer's own logging.
    installerFunction<MsiEnableLogAFunction>("MsiEnableLogA")(
        logMode, run.logPath.c_str(), INSTALLLOGATTRIBUTES_APPEND | INSTALLLOGATTRIBUTES_FLUSHEACHLINE);
}

std::string currentUserForSourceList() {
    const std::string user = platform::userName();
    if (user.empty()) return {};
    // Systems outside the NT family have no domain, so the plain user name is used there.
    if (!platform::systemVersion().ntFamily) return user;
    const std::string domain = platform::userDomain();
    return domain.empty() ? user : domain + "\\" + user;
}

// The handler is in place for the run only: its context lives on this thread's stack.
class HandlerInstallation {
public:
    explicit HandlerInstallation(const ProgressCallback& progress) {
        // The installer's own dialogs are switched off except source resolution, so every other
        // message reaches the external handler.
        installerFunction<MsiSetInternalUIFunction>("MsiSetInternalUI")(
            INSTALLUILEVEL_NONE | INSTALLUILEVEL_SOURCERESONLY, nullptr);
        // The context is a pointer to the caller's callback, not a copy, so the callback must
        // outlive this object; performRun declares it first for that reason.
        previous_ = installerFunction<MsiSetExternalUIAFunction>("MsiSetExternalUIA")(
            &installerMessageHandler, messageFilter, const_cast<ProgressCallback*>(&progress));
    }
    // The previous handler is put back even when the run throws, so no later installer call
    // reaches a handler whose context has gone.
    ~HandlerInstallation() {
        try {
            // A failure while restoring is swallowed because a destructor must not throw during
            // unwinding.
            installerFunction<MsiSetExternalUIAFunction>("MsiSetExternalUIA")(previous_, 0, nullptr);
        } catch (const std::exception&) {
        }
    }
    HandlerInstallation(const HandlerInstallation&) = delete;
    HandlerInstallation& operator=(const HandlerInstallation&) = delete;

private:
    // The handler that was in place before the run; null when there was none.
    INSTALLUI_HANDLERA previous_ = nullptr;
};

void recordResult(InstallerRunBlock& run, MSI_UINT result) {
    // Set before the result is examined, so even a failed call records that the installer was
    // reached.
    run.installerCalled = true;
    if (result == MSI_ERROR_SUCCESS) return;
    // Both reboot results count as success; only the restart flag is raised and no error text is
    // set.
    if (result == MSI_ERROR_SUCCESS_REBOOT_REQUIRED || result == MSI_ERROR_SUCCESS_REBOOT_INITIATED) {
        run.restart = true;
        return;
    }
    run.error = true;
    // An unlisted code leaves the error text empty here; executeInstallerRun fills it later.
    run.errorText = installerResultText(result);
}

void applyPatch(InstallerRunBlock& run, const std::string& properties) {
    const auto addSource = installerFunction<MsiSourceListAddSourceAFunction>("MsiSourceListAddSourceA");
    // The patch source is added to the product's source list, first with a null user and then for
    // the current user; both results are ignored and the patch is applied regardless.
    addSource(run.productCode.c_str(), nullptr, 0, run.patchSourceFolder.c_str());
    addSource(run.productCode.c_str(), currentUserForSourceList().c_str(), 0, run.patchSourceFolder.c_str());
    // No extra properties beyond the composed string are given; the result goes through the same
    // classification as an install.
    recordResult(run, installerFunction<MsiApplyPatchAFunction>("MsiApplyPatchA")(run.packagePath.c_str(), nullptr,
                                                                                  0, properties.c_str()));
}

void removeProduct(InstallerRunBlock& run, const RunFolders& folders) {
    // The handle is only closed after a successful open, at the end of this function.
    MSI_UINT packageHandle = 0;
    const MSI_UINT opened =
        installerFunction<MsiOpenPackageAFunction>("MsiOpenPackageA")(run.packagePath.c_str(), &packageHandle);
    // A package that cannot be opened ends the removal before any property is set; the open result
    // gives the error text.
    if (opened != MSI_ERROR_SUCCESS) {
        run.error = true;
        run.errorText = installerResultText(opened);
        return;
    }
    const auto setProperty = installerFunction<MsiSetPropertyAFunction>("MsiSetPropertyA");
    // The property results are ignored; a property that fails to set leaves the package's own
    // value in place.
    auto set = [&](const char* name, const std::string& value) { setProperty(packageHandle, name, value.c_str()); };
    set("ALLUSERS", run.allUsers ? "1" : "");
    set("REMOVE", "ALL");
    set("SRCDIR", quotedIf(folders.quoteData, folders.dataFolder));
    set("SOURCELIST", sourceList(folders));
    set("MEDIAPACKAGEPATH", quotedIf(folders.quoteData, folders.mediaPackagePath));
    set("REBOOT", "R");
    // Running the INSTALL action with REMOVE=ALL on the opened package performs the removal in
    // this process.
    const MSI_UINT result = installerFunction<MsiDoActionAFunction>("MsiDoActionA")(packageHandle, "INSTALL");
    run.installerCalled = true;
    if (result != MSI_ERROR_SUCCESS) {
        run.error = true;
        run.errorText = installerResultText(result);
    } else {
        const auto getMode = installerFunction<MsiGetModeFunction>("MsiGetMode");
        // The restart need is read from the package's run modes, since a successful action returns
        // no reboot code here.
        run.restart = getMode(packageHandle, MSIRUNMODE_REBOOTATEND) != 0 ||
                      getMode(packageHandle, MSIRUNMODE_REBOOTNOW) != 0;
    }
    // Closed on both the error and the success path once the package was opened.
    installerFunction<MsiCloseHandleFunction>("MsiCloseHandle")(packageHandle);
}

void performRun(InstallerRunBlock& run, std::string& propertyDataFile) {
    // Must run before the data file and the property string, since it rewrites the run's data and
    // patch source folders to their short forms.
    const RunFolders folders = prepareFolders(run);
    {
        std::lock_guard lock(script::progressLock());
        const script::ProgressState state = script::progressState();
        // The total becomes 100 with minimum 0 while the text and position stay, under the lock
        // the dialogs read with.
        script::setProgressState(state.text, state.position, 100, 0);
    }

    MessageHandlerSettings settings;
    settings.ownerWindow = run.ownerWindow;
    // The handler writes fatal and error texts straight into the run, which is why
    // executeInstallerRun clears this pointer at the end.
    settings.lastErrorText = &run.lastInstallerErrorText;
    settings.silent = run.silent;
    // TITLE is matched without regard to case; without it the box caption stays empty.
    if (const std::string* title = variableValue(run.variables, "TITLE")) settings.caption = *title;
    setMessageHandlerSettings(settings);
    // Named only once written, so that the end of the run deletes no file it did not write.
    const std::string dataFile = platform::addTrailingBackslash(platform::tempFolder()) + run.productCode;
    // The file is named by the product code in the temp folder, so two runs of the same product
    // share one file name.
    platform::writePrivateFile(dataFile, propertyDataText(run, folders));
    // Assigned only after the write succeeded, so a failed write leaves nothing for the cleanup to
    // delete.
    propertyDataFile = dataFile;

    // This call is made outside the progress lock, unlike the update above.
    script::setProgressState("Windows Installer", 100, 100, 0);
    // Queued properties are written into the package only for install and removal runs, never for
    // a patch.
    if (!run.patch && run.writeQueuedProperties) run.writeQueuedProperties(run.packagePath);
    // Only a product in the default state counts as installed; any other state leads to a fresh
    // install or advertise below.
    const bool installed = package::queryProductState(run.productCode) == INSTALLSTATE_DEFAULT;
    // A cancel that arrived during preparation ends the run before a log is started or the
    // installer is called.
    if (run.cancel) return;

    if (!run.logPath.empty()) startLog(run, folders);
    // The callback reports false once run.cancel is set, and installerMessageHandler turns that
    // into the installer's cancel answer.
    const ProgressCallback progress = dialogProgressCallback(&run.cancel);
    const HandlerInstallation handler(progress);

    const bool allUsers = run.allUsers;
    if (run.patch) {
        applyPatch(run, composePropertyString(RunKind::patch, allUsers, folders, run.patchSourceFolder));
    } else if (run.install) {
        // An installed product is always reinstalled, even when advertising was asked for;
        // advertising applies only to a product that is not installed.
        const RunKind kind = installed ? RunKind::reinstall : run.advertise ? RunKind::advertise : RunKind::install;
        const std::string properties = composePropertyString(kind, allUsers, folders, run.patchSourceFolder);
        recordResult(run, installerFunction<MsiInstallProductAFunction>("MsiInstallProductA")(run.packagePath.c_str(),
                                                                                              properties.c_str()));
    } else {
        // Neither patch nor install means removal of the product from this package.
        removeProduct(run, folders);
    }
}

}  // namespace

bool isReservedPropertyName(std::string_view name) {
    // The set is built once, on first use, with every name uppercased; the two duplicated names
    // collapse into one entry.
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> upper;
        for (const std::string_view reserved : reservedPropertyNames) upper.insert(platform::asciiUpperCase(reserved));
        return upper;
    }();
    // Both sides are uppercased, so "sourcedir" matches "SourceDir" and "Title" matches nothing
    // reserved.
    return names.contains(platform::asciiUpperCase(name));
}

std::string mediaPackagePath(std::string_view dataFolder) {
    // The trailing backslash is removed first so that the last separator found is the one before
    // the last folder name.
    const std::string folder = platform::removeTrailingBackslash(dataFolder);
    const std::size_t separator = folder.rfind('\\');
    if (separator == std::string::npos) return {};
    std::string parent = folder.substr(0, separator + 1);
    // A drive path loses its drive: "C:\Data\App\" gives parent "C:\Data\" and the result
    // "\Data\".
    if (parent.size() >= 2 && parent[1] == ':') return parent.substr(2);
    if (parent.starts_with("\\\\")) {
        // \\server\share\ is the drive part of a network path.
        const std::size_t serverEnd = parent.find('\\', 2);
        const std::size_t shareEnd = serverEnd == std::string::npos ? serverEnd : parent.find('\\', serverEnd + 1);
        // "\\srv\share\dir\sub\" gives parent "\\srv\share\dir\" and the result "\dir\"; a path
        // with no share part gives an empty result.
        return shareEnd == std::string::npos ? std::string() : parent.substr(shareEnd);
    }
    // A relative path keeps its parent as is: "Data\App" gives "Data\".
    return parent;
}

std::string sourceList(const RunFolders& folders) {
    // Either folder needing quotes quotes the whole list, as in "C:\D\;C:\Program Files\I\" in one
    // pair of quotes.
    return quotedIf(folders.quoteData || folders.quoteInstaller, folders.dataFolder + ";" + folders.installerFolder);
}

std::string composePropertyString(RunKind kind, bool allUsers, const RunFolders& folders,
                                  const std::string& patchSourceFolder) {
    // ALLUSERS is always sent; a per-user run sends it as an empty quoted value.
    std::string text = allUsers ? "ALLUSERS=1 " : "ALLUSERS=\"\" ";
    if (kind == RunKind::patch) {
        const std::string source = quotedIf(folders.quoteData, patchSourceFolder);
        // A patch gets only these four properties, with the patch source as both SRCDIR and
        // SRCDIREX, quoted by the data folder's flag.
        return "ADDLOCAL=ALL " + text + "SRCDIR=" + source + " SRCDIREX=" + source + " ";
    }
    text += "ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 ";
    // The action property is put in front of the ALLUSERS and ARP flags, so an install begins
    // "ADDLOCAL=ALL ALLUSERS=1 ARPSYSTEMCOMPONENT=1 ...".
    if (kind == RunKind::reinstall) text = "REINSTALL=ALL REINSTALLMODE=vomus " + text;
    else if (kind == RunKind::advertise) text = "ADVERTISE=ALL " + text;
    else text = "ADDLOCAL=ALL " + text;
    text += "SRCDIR=" + quotedIf(folders.quoteData, folders.dataFolder) + " ";
    text += "SOURCELIST=" + sourceList(folders) + " ";
    text += "MEDIAPACKAGEPATH=" + quotedIf(folders.quoteData, folders.mediaPackagePath) + " ";
    text += "REBOOT=R ";
    // Every property, including the last, is followed by a blank.
    return text;
}

std::string propertyDataText(const InstallerRunBlock& run, const RunFolders& folders) {
    std::string text;
    // A patch records its source folder; other runs record the data folder and the media path.
    if (run.patch) {
        appendRecord(text, "SourceDir", run.patchSourceFolder);
        appendRecord(text, "SRCDIREX", run.patchSourceFolder);
    } else {
        appendRecord(text, "SourceDir", folders.dataFolder);
        appendRecord(text, "MEDIAPACKAGEPATH", folders.mediaPackagePath);
    }
    // Script properties are written whatever their names, but variables are skipped when they name
    // a reserved installer property.
    for (const auto& [name, value] : run.properties) appendRecord(text, name, pathFormOf(run, value));
    for (const auto& [name, value] : run.variables)
        if (!isReservedPropertyName(name)) appendRecord(text, name, pathFormOf(run, value));
    return text;
}

std::vector<std::string> logBannerLines(const InstallerRunBlock& run, const RunFolders& folders,
                                        const std::string& timeStamp) {
    const std::pair<const char*, std::string> sections[] = {
        {"*** Variables ***", commaLine(run.variables)},
        {"*** Properties ***", commaLine(run.properties)},
        {"*** MSI Database ***", run.packagePath},
        {"*** GUID ***", run.productCode},
        {"*** Data Directory ***", folders.dataFolder},
        {"*** Media Directory ***", folders.mediaPackagePath},
        {"*** MSI Directory ***", folders.installerFolder},
    };
    // A header with the time stamp and a blank line open the banner.
    std::vector<std::string> lines = {"=== Corvanta: Applying Changes @" + timeStamp + " ===", ""};
    // Each section gives three lines: title, value and a blank, and one more blank line closes the
    // banner.
    for (const auto& [title, value] : sections) {
        lines.emplace_back(title);
        lines.push_back(value);
        lines.emplace_back();
    }
    lines.emplace_back();
    return lines;
}

std::string installerResultText(unsigned code) {
    for (const ResultText& entry : resultTexts) {
        if (entry.code != code) continue;
        std::string text = entry.text;
        while (!text.empty() && isTrailingNoise(text.back())) text.pop_back();
        return text;
    }
    return {};
}

void executeInstallerRun(InstallerRunBlock& run) {
    std::string propertyDataFile;
    try {
        // The folder name is passed by reference so that the cleanup below sees it even when the
        // run throws after writing the file.
        performRun(run, propertyDataFile);
    } catch (const std::exception& failure) {
        run.error = true;
        run.errorText = failure.what();
    } catch (...) {
        // Whatever a callback threw, the run ends as a failure and the starter is told.
        run.error = true;
    }
    // The fallback order is the run's own text, then the last error the handler recorded, then the
    // general failure message.
    if (run.error && run.errorText.empty()) run.errorText = run.lastInstallerErrorText;
    if (run.error && run.errorText.empty()) run.errorText = package::message(generalFailureMessage);
    // A text of one sentence loses its period.
    if (!run.errorText.empty() && run.errorText.find('.') + 1 == run.errorText.size()) run.errorText.pop_back();
    // The property data file is deleted after every run that wrote it, failed or not.
    if (!propertyDataFile.empty()) platform::deleteFile(propertyDataFile);
    MessageHandlerSettings settings = messageHandlerSettings();
    // The handler settings keep no pointer into this run once it ends.
    settings.lastErrorText = nullptr;
    setMessageHandlerSettings(settings);
    // Set last, after every result field, so whoever waits on it sees the complete outcome.
    run.finished = true;
}

// The run is captured by reference, so the block must outlive the thread.
TMSIThread::TMSIThread(InstallerRunBlock& run) : thread_([&run] { executeInstallerRun(run); }) {}

}  // namespace installer
