#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// What an installation left on drive C:, in the registry and in the environment, in a form that
// compares between two installer implementations: paths below C:\ with backslashes, registry
// values as `reg query` prints them, INI files as parsed sections and keys. Services, ODBC drivers,
// data sources and file types are read where each side keeps them (Windows: its registry; here:
// systemd units, unixODBC's INI files, shared-mime-info packages and their handler entries) and
// brought to one form: named entries of keys and values, paths as C:\ paths.
namespace e2e {

struct RemainsProbe {
    std::vector<std::string> folders = {};          // below C:\, compared recursively: files byte for byte, folders
    std::vector<std::string> iniFiles = {};         // below C:\, compared as parsed entries (not in `files`)
    std::vector<std::string> registryKeys = {};     // below HKEY_CURRENT_USER, their values
    std::vector<std::string> environment = {};      // variable names
    std::vector<std::string> shortcuts = {};        // below C:\ without extension: a .lnk or a .desktop file
    std::vector<std::string> services = {};         // service names
    std::vector<std::string> odbcDrivers = {};      // driver names
    std::vector<std::string> odbcDataSources = {};  // data source names
    std::vector<std::string> fileTypes = {};        // extensions without the dot
};

using IniEntries = std::map<std::string, std::map<std::string, std::string>>;  // section -> key -> value

struct InstallRemains {
    std::map<std::string, std::string> files;  // path -> bytes; a folder as "<folder>"
    std::map<std::string, IniEntries> ini;     // missing files are left out
    std::map<std::string, std::string> registry;  // "key\name" -> "REG_SZ text", "REG_DWORD 0x2a" ...
    std::map<std::string, std::string> environment;  // name -> value, C:\ paths in Windows form
    std::set<std::string> shortcuts;                 // the probes that exist
    // name -> DisplayName, Description, Start (auto, demand, disabled), Program, Arguments
    IniEntries services;
    // name -> Driver, Setup, UsageCount and the driver's other keys
    IniEntries odbcDrivers;
    // name -> Driver (the driver's name) and the source's attributes
    IniEntries odbcDataSources;
    // extension -> ProgId, ContentType, Description, Program (the program of the "open" verb)
    IniEntries fileTypes;
};

// The parsed entries of an INI text; keys keep their letter case, blanks around "=" go.
IniEntries parseIni(const std::string& text);

// Files, folders, INI files and shortcuts below `driveC` (native path of C:\).
void readDriveRemains(const std::string& driveC, const RemainsProbe& probe, InstallRemains& remains);

// `reg query` output of one key -> "key\name" -> "TYPE data".
void readRegQuery(const std::string& key, const std::string& output, InstallRemains& remains);

// The output of `reg query <full key>` (HKLM\..., HKCR\...); empty when the key does not exist.
using RegQuery = std::function<std::string(const std::string& key)>;
// Services, ODBC drivers, data sources and file types of the probe from a Windows registry.
void readRegistryRegistrations(const RemainsProbe& probe, const RegQuery& query, InstallRemains& remains);
// The same from what the installer service writes below the sandbox's drive C: (native `driveC`)
// and home folder (native `home`); native paths in values become C:\ paths.
void readSandboxRegistrations(const std::string& driveC, const std::string& home, const RemainsProbe& probe,
                              InstallRemains& remains);

}  // namespace e2e
