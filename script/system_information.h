#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The system information service: the system queries of the variable and string actions, in the
// Windows terms the script language uses. Folder results end with a backslash; a query the system
// cannot answer gives the empty text, 0 or false.
namespace script {

// The folder of a special folder number; the empty text when the system has none, except program
// files (38) and common files (43), which then come from the machine registry.
std::string specialFolderPath(int folderNumber);

// Boot folder: value "BootDir" of the machine's Windows setup key; empty when missing.
std::string bootFolder();
// The root ("D:\") of the first drive from A to Z that is a CD-ROM drive; empty when none.
std::string cdRomDriveRoot();
// The user's quick launch folder below the "AppData" shell folder; empty when that is not known.
std::string quickLaunchFolder();
// The web server's root folder from its setup or virtual-root values; empty when none is known.
std::string webRootFolder();

// The short form of an existing path (at most 259 characters; the empty text otherwise).
std::string shortPathName(std::string_view path);
// The long form: every component as a directory search reports it (letter case resolved); a
// trailing backslash is not kept. Components the search cannot find are kept as written.
std::string longPathName(std::string_view path);

// Whether the user belongs to the built-in group S-1-5-32-<relativeId>.
bool isInBuiltInGroup(int relativeId);

std::string registeredOwnerName();
std::string registeredOrganizationName();

struct SystemVersionInfo {
    bool ntFamily = true;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned servicePack = 0;
};

// What the system reports about its version, before the rules of interpretVersionReport apply.
struct SystemVersionReport {
    bool ntFamily = true;
    unsigned major = 0;
    unsigned minor = 0;
    std::uint32_t buildField = 0;  // the whole field; the consumer family keeps major.minor in its high word
    std::string servicePackText;   // "Service Pack 3", or empty
};

// A consumer-family 4.10 with a build field above 0x040A08AD counts as 4.11; the service pack is
// the last character of a text beginning "Service Pack " (ScriptError when that is no digit),
// else 0.
SystemVersionInfo interpretVersionReport(const SystemVersionReport& report);
SystemVersionInfo systemVersion();

std::uint64_t totalPhysicalMemoryBytes();

struct ScreenSize {
    unsigned width = 0;
    unsigned height = 0;
};
ScreenSize primaryScreenSize();
unsigned displayColourDepth();  // bits per pixel

// The account and domain of the process's user (no domain on the consumer family).
std::string processUserName();
std::string processUserDomain();
std::string systemComputerName();  // at most 15 characters

// The system's language, which Windows names in the translation table of "winver.exe". No such
// program exists here, so the identifier is 0 and the name empty.
struct SystemLanguage {
    unsigned identifier = 0;
    std::string name;
};
SystemLanguage systemLanguage();

}  // namespace script
