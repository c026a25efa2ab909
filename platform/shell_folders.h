#pragma once
#include <string>

namespace platform {

// The folder the system's special-folder service reports for a Windows folder number
// (0 desktop, 2 programs menu, 5 documents, 26 application data, 38 program files ...), as a
// Windows path with a trailing backslash; the empty text for a number the table does not hold.
// Per-user places follow the XDG base and user dirs of the home folder; all-users places are the
// system-wide ones. Inside a sandbox every place lies below the sandbox root.
std::string specialFolder(int folderNumber);

// Folder numbers used by name in the engine.
namespace folder {
constexpr int desktop = 0;
constexpr int programs = 2;
constexpr int documents = 5;
constexpr int startup = 7;
constexpr int startMenu = 11;
constexpr int commonStartup = 24;
constexpr int commonDesktop = 25;
constexpr int applicationData = 26;
constexpr int commonApplicationData = 35;
constexpr int windows = 36;
constexpr int system = 37;
constexpr int programFiles = 38;
constexpr int profile = 40;
constexpr int commonFiles = 43;
}  // namespace folder

// The user's home folder (native path, no trailing slash): the sandbox's home/<user> inside a
// sandbox, else $HOME or the password database entry.
std::string homeFolderNative();

// The user's cache folder as a Windows path with a trailing backslash: $XDG_CACHE_HOME when it is
// absolute, else the home folder's ".cache" (always the latter inside a sandbox).
std::string userCacheFolder();
// The user's configuration folder the same way: $XDG_CONFIG_HOME, else the home folder's ".config".
std::string userConfigFolder();

}  // namespace platform
