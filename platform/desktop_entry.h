#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

// Freedesktop desktop entries (".desktop" files) of applications: shortcuts and autostart entries.
namespace platform {

struct DesktopEntry {
    std::string name, comment;
    std::string program;                 // native path
    std::vector<std::string> arguments;  // each becomes one argument of Exec
    std::string workingFolder;           // native path; empty: none
    std::string tryExec;                 // native path; empty: none
    std::vector<std::pair<std::string, std::string>> extraKeys;  // written last, in this order
    // Arguments (by index) that stand for the file the entry opens: written as the field code %f,
    // whatever their text, where every other "%" is written as "%%".
    std::set<std::size_t> fileArguments = {};
};

// The text of the entry's file: [Desktop Entry], Type, Version, Name, Comment, Exec, Path, TryExec,
// Terminal=false and the extra keys (empty optional keys are left out).
std::string desktopEntryText(const DesktopEntry& entry);

}  // namespace platform
